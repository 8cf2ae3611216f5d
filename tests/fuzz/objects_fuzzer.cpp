// Fuzz target: the driver's object and archive reader. The input is written
// to a file and read both as an input file (object or archive) and as a
// linked image whose numbered section sizes are read back. Whatever the
// bytes, reading must come back with messages, never crash or hang.
#include "globals.h"
#include "inputsection.h"
#include "obj_utils.h"
#include "scratch_dir.h"
#include "warn.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  static char name[] = "vlink";
  program_name = name;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string path = fuzz::scratch_dir() + "/input.o";
  fuzz::write_bytes(path, data, size);

  // Each input is read as the first object of a fresh run.
  endianness = 2;
  octets_per_data_address = -1;
  error_count = 0;

  InputSectionList sections;
  get_sections(path, sections);
  SectionSizeMap sizes;
  get_section_sizes(path, sizes);
  return 0;
}
