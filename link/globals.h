#ifndef VLINK_LINK_GLOBALS_H
#define VLINK_LINK_GLOBALS_H

// Program-wide values of one run (error_count lives with link/warn).

// Heap copy of argv[0], made first thing in main.
extern char *program_name;
// Byte order of the first object read: 0 big, 1 little, 2 not known yet.
extern int endianness;
// Octets per addressable unit of the first object read; -1 until then.
extern int octets_per_data_address;

#endif
