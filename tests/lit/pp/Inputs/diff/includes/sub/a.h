in_a
#include "c.h"
after_c
