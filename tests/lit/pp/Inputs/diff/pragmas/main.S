#define X 1
#define P(x) _Pragma(#x)
#define E(x) x
#define T(x) x x
a X
#pragma pack(1)
#pragma GCC diagnostic push
#pragma STDC FP_CONTRACT ON
#pragma push_macro("X")
#undef X
b X
#pragma pop_macro("X")
c X
d _Pragma("foo") e
_Pragma("foo") f
   g P(bar) h
E(i P(baz) j) T(k P(qux) l)
m _Pragma("once") n
#pragma
o X
/* Written out, macro-expanded, for the compiler that would follow. */
   #pragma message("hi" X)
#pragma redefine_extname X b
p _Pragma("message(\"m\")") q
   r P(redefine_extname X y) s
#pragma message
