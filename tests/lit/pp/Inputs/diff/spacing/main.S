#define EMPTY
#define ID(x) x
#define CAT(a,b) a##b
#define PLUS +
#define N 1
   indented   by   three
	one tab
a EMPTY b
a EMPTY/**/b
ID(x)ID(y)
ID( x )ID( y )
-PLUS  +PLUS PLUS+ PLUS-
N+N N.N .N
ID(+)+ ID(-)- ID(<)< ID(&)& ID(|)| ID(#)#
a/**/b a /**/ b
CAT(x,y)CAT( x , y )
[ID()] [ID( )] ( ID ( a ) )
ID
(z)
ID x
x ID
#define HASH #
HASH define notadirective
 # not a directive either
#define S(x) #x
S(  a   b  ) S(a/**/b) S( "q\"x\\" ) S(\\) S(ID(1) +2) S(@ `) S(  )
