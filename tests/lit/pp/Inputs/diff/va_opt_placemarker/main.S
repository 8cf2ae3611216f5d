#define H4(X, ...) __VA_OPT__(a X ## X) ## b
#define H6(X, ...) __VA_OPT__(a X) ## b
#define H7(X, ...) __VA_OPT__(a ## X) ## b
#define H10(X, ...) c ## __VA_OPT__(X ## X) ## d
#define H13(X, ...) __VA_OPT__(a X ## X X ## X) ## b
#define EMPTY
1 H4(, 1) H6(, 1) H7(, 1) H10(, 1) H13(,1) H6(EMPTY,1)
2 H4(x, 1) H6(x, 1) H7(x, 1) H10(x, 1) H13(x,1) H4(x) H6(,)
