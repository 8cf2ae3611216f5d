#define f(x, y) <x|y>
#define g(x) {x}
#define h() H
f((a,b),c) f([a,b],c) f(,) f( , ) g(()) g((,)) h() h( )
f(
#define INSIDE 1
INSIDE, 2)
g(
#ifdef INSIDE
yes
#else
no
#endif
)
g(g(g(1)))
g(f(1,2)) f(g(1),g(2))
#define apply(m, a) m(a)
apply(g, 3) apply(apply, g)
#define EMPTY
g(EMPTY) f(EMPTY,EMPTY) g( EMPTY x EMPTY )
