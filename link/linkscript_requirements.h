#ifndef VLINK_LINK_LINKSCRIPT_REQUIREMENTS_H
#define VLINK_LINK_LINKSCRIPT_REQUIREMENTS_H

// What the link script as a whole asks of the rest of the link: archives
// taken whole for the sake of kept segments, and an overlay information
// segment wherever overlays are declared.

#include "region_fwd.h"
#include "segment_fwd.h"

#include <string>
#include <vector>

// Puts "--whole-archive" first in `ld_args` when a segment (in name order)
// has the Keep option, unless the command line already asked for it.
void keep_whole_archives(const SegmentMap &segments, bool seen_whole_archive,
                         std::vector<std::string> &ld_args);

// Reports overlays declared without an overlay information segment.
void check_for_overlays(const RegionMap &regions);

#endif
