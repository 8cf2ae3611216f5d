one __INCLUDE_LEVEL__
#include "d2/two.h"









back_in_one __LINE__
