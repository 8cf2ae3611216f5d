a
#line 100
__LINE__ b
#line 200 "other.S"
__LINE__ __FILE__ c
#define L 300
#define FN "named.S"
#line L FN
__LINE__ __FILE__ d
#include "h.h"
e __LINE__
