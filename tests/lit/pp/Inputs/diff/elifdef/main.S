#define X
#if 0
a
#elifndef X
b
#elifdef X
c
#elifdef X
d
#else
e
#endif
#ifdef Y
f
#elifndef Y
g
#endif
#if 1
h
#elifdef X
i
#endif
#if 0
#if 1
#elifdef X
j
#endif
#elifndef Z
k
#endif
#if 0
#elifdef
l
#else
m
#endif
#if 0
#elifndef X trailing
n
#endif
