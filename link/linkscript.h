#ifndef VLINK_LINK_LINKSCRIPT_H
#define VLINK_LINK_LINKSCRIPT_H

// The memory model the user's link scripts describe. Filled by the parser
// (parser_handlers.cpp) and read by everything after it: the generated
// linker scripts, packing, trial relaxation and the usage report. It knows
// nothing of the parser, so none of them does either.

#include "overlayinfosegment.h"
#include "region.h"
#include "segment.h"
#include "source_location.h"

#include <string>
#include <vector>

// Owned by the caller of parse_file and filled in place, directive by
// directive.
struct LinkScript {
  std::string chip_name;  // lower case; empty until "CHIP"
  SegmentMap segments;
  RegionMap regions;      // regions, subregions and overlays: one name space
  OverlayInfoSegmentPointer overlayInfoSegment; // «SEGMENT (OVERLAY INFO) ...»
  std::string entry_point;
  std::string image_checksum_region;

  // Where the script said what vlink does not check, for programs that
  // check more (vplan): the "CHIP" and "START" directives, the region names
  // that were used before (or without) a declaration, and the "OVERRIDE"
  // directives that found no segment to replace.
  SourceLocation chip_at;
  SourceLocation start_at;
  std::vector<NameUse> undeclared_regions;
  std::vector<NameUse> overrides_of_nothing;
};

#endif
