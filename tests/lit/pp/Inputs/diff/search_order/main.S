#include "h.h"
#include <h.h>
#include "only_c.h"
