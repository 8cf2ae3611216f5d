from_c
