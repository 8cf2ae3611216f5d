#ifndef VLINK_LINK_OBJ_UTILS_H
#define VLINK_LINK_OBJ_UTILS_H

#include "section_fwd.h"

#include <cstdint>
#include <map>
#include <string>

// Section id (from a numbered output section "S%04x") to its size in
// addressable units in a linked image.
using SectionSizeMap = std::map<uint32_t, uint32_t>;

// Appends the interesting sections of an object file, or of every object
// member of an archive, to `result`; problems are reported with `error`.
void get_sections(const std::string &filename, InputSectionList &result);

// Reads the sizes of the numbered output sections of a linked image.
void get_section_sizes(const std::string &path, SectionSizeMap &sizes);

#endif
