#if -1 < 0u
signed_promoted
#else
unsigned_compare
#endif
#if (2 || 1/0) && !(0 && 1/0)
short_circuit
#endif
#if 1 ? 2 : (1/0)
cond_ok
#endif
#if (-1 ? 1u : 0) > 0 && (0 ? -1 : 0u) == 0
cond_unsigned
#endif
#if 0x7fffffffffffffff + 0 > 0 && 18446744073709551615u == -1
intmax
#endif
#if (1 << 63) < 0 && (-8 >> 1) == -4 && (8 >> 2) == 2
shifts
#endif
#if 10 / 3 == 3 && -10 / 3 == -3 && -10 % 3 == -1 && 7 % 4 == 3
division
#endif
#if 0x10 == 16 && 010 == 8 && 10L == 10 && 10ul == 10 && 5LL == 5
literals
#endif
#if ~0 == -1 && -(-1) == 1 && +3 == 3 && !0 == 1
unary
#endif
#if (1, 2) == 2
comma
#endif
#if ((((((1))))))
parens
#endif
#define F(x) (x + 1)
#if F(F(1)) == 3 && defined(F)
macro_in_if
#endif
#if 1 == 1 == 1 && (3 & 6) == 2 && (3 | 4) == 7 && (3 ^ 1) == 2
bits
#endif
