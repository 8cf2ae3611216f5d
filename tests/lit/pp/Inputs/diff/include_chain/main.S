top
#include "d1/one.h"









after_gap
#include "d1/one.h"
end
