// Fuzz target: the driver's object and archive reader. The input is written
// to a file and read both as an input file (object or archive) and as a
// linked image whose numbered section sizes are read back. Whatever the
// bytes, reading must come back with messages, never crash or hang.
#include "inputsection.h"
#include "obj_utils.h"
#include "process_state.h"
#include "scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string path = fuzz::scratch_dir() + "/input.o";
  fuzz::write_bytes(path, data, size);

  // Each input is read as the first object of a fresh run.
  reset_process_state();
  set_program_name("vlink");

  InputSectionList sections;
  get_sections(path, sections);
  SectionSizeMap sizes;
  get_section_sizes(path, sizes);
  return 0;
}
