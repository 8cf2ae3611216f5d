#ifndef VLINK_LINK_PACKING_H
#define VLINK_LINK_PACKING_H

// Placement of a whole list of sections, and the re-reading of their sizes
// from a linked image between packings.

#include "region_fwd.h"
#include "section_fwd.h"

#include <string>

// Places every section of `sections` (emptied), always the first in
// packing order next. Code that fits nowhere goes to `overflow` when given,
// else is over-packed; what still fails is reported.
void pack_sections(SectionList &sections, RegionPointer overflow);
// The plain quadratic packer, with the same result: what pack_sections is
// checked against.
void pack_sections_reference(SectionList &sections, RegionPointer overflow);
// The two messages for a section that fits nowhere.
void report_unplaced(const Section &s);

// Updates the sizes of `sections` from the image `elf`, keeping those the
// image holds with a non-zero size, in id order; checks that the sizes of
// `unchanged_sections` did not change.
void resize_sections(SectionList &sections, SectionList &unchanged_sections,
                     const std::string &elf);

#endif
