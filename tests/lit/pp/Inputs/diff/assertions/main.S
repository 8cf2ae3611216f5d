#assert machine(vel)
#if #machine(vel)
yes
#endif
#if #machine(x)
no
#endif
#unassert machine
#if #machine(vel)
still
#endif
#assert cpu(a) 
#assert cpu(b)
#if #cpu
any
#endif
#unassert cpu(a)
#if #cpu(b) && !#cpu(a)
b_only
#endif
#assert a(x y)
#if #a(x  y) && #a( x y ) && #a(x/**/y) && !#a(xy)
same_spelling
#endif
#define M x
#assert b(M)
#if #a(M y) || #b(x)
expanded
#endif
/* An answer ends at its first ")". */
#assert c(f(1,2)
#if #c(f(1,2) && # c
first_paren
#endif
#unassert a(x y)
#if #a
still_a
#endif
#assert g(1) junk
#if #g(1) && #g
g
#endif
