#ifndef VLINK_LINK_HELP_H
#define VLINK_LINK_HELP_H

#include <cstdio>

// Writes the help text derived from the option table to `out`.
void write_usage(FILE *out);

// Prints the help text on standard output and ends the run with 0 (fatal.h).
[[noreturn]] void show_usage();

#endif
