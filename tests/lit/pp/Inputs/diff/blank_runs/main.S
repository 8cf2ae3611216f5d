a







b








c




















d
#if 0
x
x
x
x
x
x
x
x
x
x
x
x
x
x
x
x
x
x
x
x
x
x
x
x
x
x
x
x
x
x
#endif
e
#define X
#define X
#define X
#define X
#define X
#define X
#define X
#define X
#define X
f
