// The program vlink: one link, whose status (also that of a fatal error,
// which unwinds to link_main) becomes the process's exit status; a link
// that reaches its end ends the process itself (see link_main).
#include "pipeline.h"

#include <malloc.h>

int main(int argc, char **argv) {
  // A link reads one linked image after another through libbfd, each a
  // copy of about 800 bytes per section that is gone again once its sizes
  // are read. By default the heap hands the space back to the system after
  // each and grows again, page by page, for the next stage: here it keeps
  // what it has, grows in large steps, and serves large blocks too, so
  // the next stage reuses pages already there (a link spent a tenth of its
  // time in page faults and heap growth). The high-water mark stays what
  // the largest stage needs: pages never touched do not count. Only the
  // program sets this, not callers of the library.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  return link_main(argc, argv, true);
}
