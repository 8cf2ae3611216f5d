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

bool leak_checked_build() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}
