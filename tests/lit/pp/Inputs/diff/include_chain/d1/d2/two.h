#ifndef TWO
#define TWO
two __FILE__
#include "../sib.h"
#endif
