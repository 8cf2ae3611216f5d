#define PRE 1
pre __FILE__ __INCLUDE_LEVEL__
