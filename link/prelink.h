#ifndef VLINK_LINK_PRELINK_H
#define VLINK_LINK_PRELINK_H

// The prelink: vld links every section into an output section of its own,
// with no memory layout. Its image gives the real size of every section and
// the application signature, which therefore depends on no placement.
//
// Two halves: running vld on the prelink script, and applying an image to
// the sections. A caller that kept a prelink image earlier (--debug-link
// keeps it) applies it without running vld again.

#include "arguments.h"
#include "region_fwd.h"
#include "section_fwd.h"

#include <cstdint>
#include <string>
#include <vector>

// Runs the prelink over `all_sections` and returns the signature (0 when
// none could be computed; the problem is then counted in error_count).
// Afterwards `all_sections` holds only the sections present, with a
// non-zero size, in the prelinked image, each with the size it has there.
uint32_t remove_unused_sections(const std::vector<std::string> &ld_args, const Arguments &args,
                                const std::string &argv0, const std::string &entry_point,
                                const std::string &chip_name, const RegionMap &regions,
                                SectionList &all_sections);

// The second half of the prelink on the image at `image`: returns its
// signature (0 when it cannot be read, counted in error_count) and keeps in
// `all_sections` only the sections the image holds with a non-zero size,
// with the sizes they have there.
uint32_t apply_prelink_image(const std::string &image, SectionList &all_sections);

#endif
