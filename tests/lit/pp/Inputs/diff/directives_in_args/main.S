#define f(x) [x]
#define g(x, y) <x|y>
f(a
#define B 2
B)
g(1,
#undef B
B)
f(
#if 1
yes
#else
no
#endif
)
f(one
two
three)
