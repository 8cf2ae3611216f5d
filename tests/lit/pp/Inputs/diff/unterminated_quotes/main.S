#define a X
#define f(x) [x]
don't a /* comment kept */ a
a "open a /* kept */
a
f(it's
) mov r0, #'a' ; a's
#if 0
don't
#endif
