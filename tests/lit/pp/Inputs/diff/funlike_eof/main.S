#define f(x) [x]
#include "tail.h"
(1)
f
