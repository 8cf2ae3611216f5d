#ifndef G4
#define G4
g4
#else
second
#endif
