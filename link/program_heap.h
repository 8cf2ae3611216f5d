#ifndef VLINK_LINK_PROGRAM_HEAP_H
#define VLINK_LINK_PROGRAM_HEAP_H

// How a program that runs one link (vlink, vplan) sets up its heap.
//
// A link reads one linked image after another through libbfd, each a copy
// of about 800 bytes per section that is gone again once its sizes are
// read, and builds and drops large lists of sections between stages. By
// default the heap hands the space back to the system after each and grows
// again, page by page, for the next stage (a link spent a tenth of its time
// in page faults and heap growth). Kept, it is reused: the high-water mark
// stays what the largest stage needs, as pages never touched do not count.
// A setting of the whole process, so only a program's main calls it, never
// the library.
void keep_heap_between_stages();

// True in a build whose leak check (AddressSanitizer) must see every model
// object freed. Elsewhere a program may end the process with its model
// still held, and the system takes the memory back whole: freeing it
// object by object costs a few percent of a large link's time.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool leak_checked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool leak_checked = true;
#else
constexpr bool leak_checked = false;
#endif
#else
constexpr bool leak_checked = false;
#endif
inline bool leak_checked_build() { return leak_checked; }

#endif
