#ifndef VLINK_LINK_RESIZE_SECTIONS_H
#define VLINK_LINK_RESIZE_SECTIONS_H

// The re-reading of section sizes from a linked image between packings.

#include "obj_utils.h"
#include "section_fwd.h"

#include <string>

// Updates the sizes of `sections` from the image `elf`, keeping those the
// image holds with a non-zero size, in id order; checks that the sizes of
// `unchanged_sections` did not change.
void resize_sections(SectionList &sections, SectionList &unchanged_sections,
                     const std::string &elf);
// The same with the sizes already read from the image.
void apply_section_sizes(SectionList &sections, const SectionList &unchanged_sections,
                         const SectionSizeMap &sizes);

#endif
