outside
#ifndef G3
#define G3
g3
#endif
