#ifndef VLINK_LINK_PACK_UNPLACED_H
#define VLINK_LINK_PACK_UNPLACED_H

// What both packers say of a section that fits nowhere. It stands apart
// from either packer so that neither has to include the other for it.

#include "section_fwd.h"

// The two messages for a section that fits nowhere.
void report_unplaced(const Section &s);

#endif
