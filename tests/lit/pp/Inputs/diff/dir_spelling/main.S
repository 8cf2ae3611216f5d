#include "a.h"
#include <b.h>
__INCLUDE_LEVEL__
