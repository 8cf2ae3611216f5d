#ifndef VLINK_LINK_OBJ_UTILS_H
#define VLINK_LINK_OBJ_UTILS_H

#include "section_fwd.h"
#include "section_record.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct bfd;

// Section id (from a numbered output section "S%04x") to its size in
// addressable units in a linked image: pairs by ascending id, each id once.
// A sorted table rather than a tree: it is made once, from a list libbfd
// hands out whole, and then only walked in id order.
using SectionSizeMap = std::vector<std::pair<uint32_t, uint32_t>>;

// Appends the interesting sections of an object file, or of every object
// member of an archive, to `result`; problems are reported with `error`.
void get_sections(const std::string &filename, InputSectionList &result);

// Appends the interesting sections of one opened object (an archive member
// for archives) to `result`; `real_filename` is the file named on the
// command line. The first object read fixes `octets_per_data_address` and
// `endianness`.
void get_sections_bfd(const std::string &real_filename, bfd *abfd, InputSectionList &result);

// Whether a section takes part in placement: allocated and not empty.
bool interesting_section(const SectionRecord &section);

// Octets per addressable unit of an object of this core generation
// (e_flags bits 0-3): 4 for generations 1, 2, 3 and 5, else 1.
uint32_t object_octets_per_byte(uint32_t generation);

// Reads the sizes of the numbered output sections of a linked image into
// `sizes`: an id already there takes the image's size, and a later section
// of the same id the earlier one's. `expected_sections`, the number of
// sections the image is thought to hold, only sizes libbfd's table of them.
void get_section_sizes(const std::string &path, SectionSizeMap &sizes,
                       size_t expected_sections = 0);

#endif
