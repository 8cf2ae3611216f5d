#define E
#define P(x) x
#define Q(x) (x)
#define M -
#define PP ++
-M M- M-M -PP PP+ +PP
P(-)- -P(-) P(-)P(-)
x P()x P( )x E x Ex
P(a)b P(a) b P(a)/**/b
Q(1)Q(2) Q( 1 ) Q()
.P(1) P(.)1 1P(.) P(1).
P(<)P(<) P(&)P(&) P(=)P(=) P(!)P(=) P(>)P(>=)
P(/)P(/) P(/)P(*) P(/)/ */
   P(x)   P(y)
		P(tabs)
