#ifndef VLINK_LINK_SECTION_ASSIGNMENT_H
#define VLINK_LINK_SECTION_ASSIGNMENT_H

// The steps between reading the link script and placing: every input
// section gets its segment, indistinguishable sections become one, and
// what the script asks of vld is added to its words.

#include "region_fwd.h"
#include "section_fwd.h"
#include "segment_fwd.h"

#include <string>
#include <vector>

// Puts "--whole-archive" first in `ld_args` when a segment (in name order)
// has the Keep option, unless the command line already asked for it.
void keep_whole_archives(const SegmentMap &segments, bool seen_whole_archive,
                         std::vector<std::string> &ld_args);

// Gives every section its segment; a section no segment matches is
// reported (by its name before the last '?') and dropped.
void match_sections_to_segments(const SegmentMap &segments, InputSectionList &sections);

// Merges each run of neighbouring sections that the generated script could
// not tell apart into its first (the list is sorted by file and name).
void coalesce_indistinguishable_sections(InputSectionList &sections);

// Reports overlays declared without an overlay information segment.
void check_for_overlays(const RegionMap &regions);

#endif
