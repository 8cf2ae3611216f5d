#ifndef G1
#define G1
g1
#endif
