#define A 1
A

B \
C
#include "last.h"