/* A quote closed on its line is a character constant. */
#define a X
#define str(s) # s
'a' 'a /* c */ b' a'a' L'a' u'a' 1'a'
str('\4') str('"') str("'") str(L'\'')
#if 'a' == 97 && 'ab' == 24930 && '\377' < 0
narrow
#endif
#if 0
#elif L'\0' - 1 > 0
unsigned_wide
#else
signed_wide
#endif
#if '\x41' == 'A' && '\101' == 'A' && L'\x100' == 256 && '\e' == 27
escapes
#endif
