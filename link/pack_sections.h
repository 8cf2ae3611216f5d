#ifndef VLINK_LINK_PACK_SECTIONS_H
#define VLINK_LINK_PACK_SECTIONS_H

// Placement of a whole list of sections.

#include "region_fwd.h"
#include "section_fwd.h"

// Places every section of `sections` (emptied), always the first in
// packing order next. Code that fits nowhere goes to `overflow` when given,
// else is over-packed; what still fails is reported.
void pack_sections(SectionList &sections, RegionPointer overflow);
// The plain quadratic packer, with the same result: what pack_sections is
// checked against.
void pack_sections_reference(SectionList &sections, RegionPointer overflow);

#endif
