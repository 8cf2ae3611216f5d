#define I(x) x
#define N1 1
#define N2 .2
#define N3 1x
#define N4 0x1
#define NA abc
I(z)N1 I(z)N2 I(z)N3 I(z)N4 I(z)1 I(z).2 I(z)NA
I(1)N1 I(1)N2 I(1)NA I(1)z I(1)x1 I(.1)e I(1)"s" I(z)"s"
I(+)N1 I(.)N1 I(.)N2 I(.)1
I(z)1e+5 I(z)1.5 I(z)1$ I(z)1_a
