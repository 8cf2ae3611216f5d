#define X 1
#define f(a) a
f(2)
#foo X
  # bar X
#123abc
# "string"
##paste X
.section X
#
# /* null */
text
