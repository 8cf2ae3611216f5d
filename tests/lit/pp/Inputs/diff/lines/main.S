first
#define F(a, b) a b
F(one,
  two)
after_invocation
F(
three
,
four
) same_line
next \
continued \
line
/* a comment
spanning
lines */ after_comment
x /* short */ y
// line comment
last
