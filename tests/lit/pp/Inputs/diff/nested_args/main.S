#define a(x) x x
#define b(x) a(x) a(x)
#define c(x) b(b(x))
c(1)
#define id(x) x
#define twice(x) id(x)id(x)
twice(twice(z))
#define paren (
#define call id paren 1 )
call
#define lp (
id lp 2 )
