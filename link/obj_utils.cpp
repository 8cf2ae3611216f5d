// Placeholder until the libbfd reader lands: reports instead of reading.
#include "obj_utils.h"

#include "warn.h"

void get_sections(const std::string &filename, InputSectionList &) {
  error("Error reading '%s': %s\n", filename.c_str(), "object reading is not built yet");
}

void get_section_sizes(const std::string &path, SectionSizeMap &) {
  error("Error reading '%s': %s\n", path.c_str(), "object reading is not built yet");
}
