// The program vlink: one link, whose status (also that of a fatal error,
// which unwinds to link_main) becomes the process's exit status; a link
// that reaches its end ends the process itself (see link_main).
#include "pipeline.h"
#include "program_heap.h"

int main(int argc, char **argv) {
  keep_heap_between_stages();
  return link_main(argc, argv, true);
}
