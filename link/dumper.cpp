// Cells of a region map, 32 to a line by default.
#include "dumper.h"

Dumper::Dumper(FILE *out, uint64_t address, unsigned cells_per_line)
    : out(out), next(address), cells_per_line(cells_per_line ? cells_per_line : 1) {}

void Dumper::cell(char c) {
  if (column == 0)
    fprintf(out, "%08x ", static_cast<unsigned>(next));
  fputc(c, out);
  ++next;
  if (++column == cells_per_line) {
    fputc('\n', out);
    column = 0;
  }
}

void Dumper::skip_to(uint64_t address) {
  fputs("\n         ...\n", out);
  next = address;
}
