#define Q "q.h"
#define A <a.h>
#define NAME a
#define HDR(x) <x.h>
#include Q
#include A
#include HDR(NAME)
