__FILE__ __LINE__ __INCLUDE_LEVEL__ __BASE_FILE__
__COUNTER__ __COUNTER__ __COUNTER__
__STDC__ __STDC_HOSTED__ __ASSEMBLER__
#define LINE __LINE__
#define WHERE(x) x __LINE__
LINE
WHERE(a
b)
WHERE(__LINE__
)
#include "inc.h"
#ifdef __FILE__
file_defined
#endif
#if defined(__LINE__) && __INCLUDE_LEVEL__ == 0
line_defined
#endif
