/* lead */
#if !defined(G2)
#define G2
g2
#endif /* tail */

