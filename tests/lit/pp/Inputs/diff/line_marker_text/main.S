#define X 1
a __LINE__ __FILE__
# 40 "gen.c"
b __LINE__ __FILE__
# 5 X
# 7 "q" 2
#5
# 0x10
c __LINE__ __FILE__
