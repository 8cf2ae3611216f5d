#define f(a) a*g
#define g(a) f(a)
f(2)(9)
#define AA BB
#define BB AA
AA BB
#define self self + 1
self
#define lp(x) x lp
lp(lp)(1)
#define f2(x) x
#define g2 f2(g2
g2)
#define NIL(x) x
#define G_0(arg) NIL(G_1)(arg)
#define G_1(arg) NIL(arg)
G_0(42)
#define foo foo
#define bar(x) foo x
bar(foo) foo bar(bar)(1)
