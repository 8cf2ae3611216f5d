#define P(a,b) a##b
#define A 1
#define E 2
P(A,.5) P(A,1e+3) P(A,x) P(A,1) P(A,0x1p-3) P(A,1.) P(A,1e)
P(x,1.5) P(E,3..4) P(.,5) P(A,'b') P(L,'b') P(L,"s")
#if P(A,1) == 1 || P(A,e3) == 1
wrong
#else
right
#endif
