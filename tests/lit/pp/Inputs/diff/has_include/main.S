#if __has_include("local.h") && !__has_include("none.h")
quoted
#endif
#if __has_include(<a.h>) && !__has_include(<none.h>)
angled
#endif
#ifdef __has_include
known
#endif
#define H "local.h"
#define A <a.h>
#if __has_include(H) && __has_include(A) && defined(__has_include)
computed
#endif
#if __has_include("inc") || __has_include(<>)
directory
#endif
