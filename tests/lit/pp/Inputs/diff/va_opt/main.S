#define F(a,...) f(a __VA_OPT__(,) __VA_ARGS__)
#define E
#define G(...) [__VA_OPT__(x ## __VA_ARGS__ y)]
#define H(x,...) x ## __VA_OPT__(b c) d
#define S(...) #__VA_OPT__(a b)
F(1) F(1,2) F(1, ) F(1,E) F(1, 2 , 3)
G() G(1) G(1 2)
H(a) H(a,1) H(,1)
S() S(1)
#define LPAREN (
#define G(X, ...) X __VA_OPT__(- (__VA_ARGS__) -) end
#define H1(X, ...) a ## __VA_OPT__(X b) ## c
#define H2(X, ...) __VA_OPT__(X ## X) ## z
#define H3(...) __VA_OPT__()x
#define H4(X, ...) X ## __VA_OPT__() ## X
#define S1(...) #__VA_OPT__(__VA_ARGS__ 1)
#define S2(x,...) # __VA_OPT__( x  ##  x  __VA_ARGS__ )
#define S3(...) [#__VA_OPT__()]
#define SDEF(sname, ...) S sname __VA_OPT__(= { __VA_ARGS__ })
#define EMP(...)
F(1, E) F(1, E E) F(1, EMP(x)) F(1, LPAREN)
G(1) G(1,2) G(1, 2, 3) G(,)
H1(q) H1(q,1) H2(w) H2(w,1) H3() H3(1) H4(r) H4(r,1)
S1() S1(a) S1( a  b ) S2(p) S2(p, q) S3() S3(1)
SDEF(foo); SDEF(bar, 1, 2);
#define LF(...) __VA_OPT__(   lead)__VA_OPT__(trail   )  x
LF() LF(1)
#define VL(a, ...) <__VA_OPT__(a)> <__VA_OPT__( a )>
VL(1) VL(1, 2) VL(, 2)
#define ID(x) x
#define H5(X,...) __VA_OPT__(X) ## z
#define H6(X,...) __VA_OPT__(X X) ## z
#define H7(X,...) __VA_OPT__(X ## X) ## z
H5(ID(w),1) H5(w,1) H6(ID(w),1) H6(w,1) H7(w,1) H7(ID(w),1)
