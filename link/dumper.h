#ifndef VLINK_LINK_DUMPER_H
#define VLINK_LINK_DUMPER_H

// Prints a region map for diagnosis: one character cell per address unit,
// a fixed number of cells per line, each line opened by the address of its
// first cell.

#include <cstdint>
#include <cstdio>

class Dumper {
public:
  Dumper(FILE *out, uint64_t address, unsigned cells_per_line = 32);

  // Prints one cell for the current address and moves to the next.
  void cell(char c);
  // Prints the elision line and continues at `address`, in the same column.
  void skip_to(uint64_t address);
  uint64_t address() const { return next; }

private:
  FILE *out;
  uint64_t next;
  unsigned cells_per_line;
  unsigned column = 0;
};

#endif
