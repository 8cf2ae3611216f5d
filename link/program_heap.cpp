// The heap settings of a program that runs one link (program_heap.h).
#include "program_heap.h"

#include <malloc.h>

void keep_heap_between_stages() {
  // Keep what the heap has, grow in large steps, and serve large blocks
  // from the heap too, so the next stage reuses pages already there.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
}
