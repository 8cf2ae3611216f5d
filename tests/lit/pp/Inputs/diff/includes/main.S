before
#include "sub/a.h"
middle
#include <b.h>
#include "inc/empty.h"
after
