#define cat(a, b) a ## b
#define xcat(a, b) cat(a, b)
#define str(x) #x
#define xstr(x) str(x)
cat(foo, bar) cat(1, 2) cat(x, 1) cat(1, x) cat(., 5) cat(+, +) cat(<, <=) cat(-, >)
cat(, y) cat(y, ) cat(, ) xcat(cat(a,b), c) cat(a, cat(b, c))
cat(+, -) cat(/, /) cat(., .) cat(x, "s")
str(cat(a, b)) xstr(cat(a, b)) xstr(__LINE__)
#define three(a, b, c) a ## b ## c
three(x, , z) three(, , z) three(1, 2, 3)
#define sp(x) [ # x ] [#x]
sp(a) sp( b c )
#define cat3(a) a ## a ## a
cat3(ab)
#define hashhash # ## #
hashhash
#define mkstr(x) # x ## _s
mkstr(y)
