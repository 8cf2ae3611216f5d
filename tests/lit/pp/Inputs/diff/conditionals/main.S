#define A 1
#define B 0
#if A
a_yes
#elif 1/0
never
#else
a_no
#endif
#if B
b_yes
#elif defined(A) && !defined B_UNDEF
b_elif
#else
b_no
#endif
#ifdef A
ifdef_yes
#endif
#ifndef A
ifndef_yes
#else
ifndef_else
#endif
#if 0
#if garbage ( here
#error not seen
#endif
#elif 0
#else
nested_else
#endif
#if defined A
#if B
#else
inner
#endif
#endif
#if 0
don't care about "quotes
#endif
#if UNDEFINED_NAME == 0
undefined_is_zero
#endif
#undef A
#ifdef A
still
#else
gone
#endif
