#include "globals.h"

char *program_name = nullptr;
int endianness = 2;
int octets_per_data_address = -1;
