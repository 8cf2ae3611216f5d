#ifndef VLINK_LINK_SECTION_ASSIGNMENT_H
#define VLINK_LINK_SECTION_ASSIGNMENT_H

// Between reading the link script and placing: every input section gets
// its segment, and indistinguishable sections become one.

#include "section_fwd.h"
#include "segment_fwd.h"

// Gives every section its segment; a section no segment matches is
// reported (by its name before the last '?') and dropped.
void match_sections_to_segments(const SegmentMap &segments, InputSectionList &sections);

// Sorts the sections by object file name, then section name, byte-wise
// (InputSection::FileAndNameLessThan), keeping the list order of equal
// ones, as a stable sort of the list would.
void sort_by_file_and_name(InputSectionList &sections);

// Merges each run of neighbouring sections that the generated script could
// not tell apart into its first (the list is sorted by file and name).
void coalesce_indistinguishable_sections(InputSectionList &sections);

// The sections as the list that placement works on, in the same order;
// `sections` is left empty.
SectionList take_sections(InputSectionList &sections);

#endif
