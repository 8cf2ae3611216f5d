#ifndef VLINK_TOOLS_VPLAN_CHECK_INPUT_H
#define VLINK_TOOLS_VPLAN_CHECK_INPUT_H

// What vplan's checks look at, taken apart from the LinkPlan that holds it
// (checks.cpp does that), so that each family of checks sees only the
// model: the link script, the sections, the messages vlink printed.
//
// The checks look for mistakes that link silently, or that vlink's fixed
// messages cannot point at. Each family is a function of its own, in a
// file of its own (checks_*.cpp), appending its findings; run_all_checks
// calls them in a fixed order and sorts what they found by place; only
// run_checks (checks.cpp) sees the LinkPlan. None
// of them prints anything or changes the model, and each copes with a
// plan that stopped early: a model filled up to a parse error, sections
// that were never assigned or packed.

#include "finding.h"

#include "linkscript.h"
#include "section_fwd.h"

#include <string>
#include <vector>

namespace vplan {

struct CheckInput {
  const LinkScript &linkscript;
  // Every section given to packing, placed or not; empty when the run
  // stopped before.
  const SectionList &sections;
  // vlink's own message lines of the run, in order.
  const std::vector<std::string> &messages;
  // The link scripts named on the command line.
  const std::vector<std::string> &scripts;
  // Whether the sections were matched to segments (the run got that far),
  // so that a segment with no section really has none.
  bool sections_assigned = false;
};

// Every family below, in this order, sorted by place (findings without a
// place last, in the order found).
Findings run_all_checks(const CheckInput &input);

// checks_region_kinds.cpp: code placed in a DATA or NOLOAD region, data in
// a CODE region.
void check_region_kinds(const CheckInput &input, Findings &out);
// checks_overlap.cpp: regions of one address space that share addresses.
void check_overlapping_regions(const CheckInput &input, Findings &out);
// checks_generation.cpp: objects of another core generation or byte order
// than the chip's, compact code for a chip without it.
void check_generations(const CheckInput &input, Findings &out);
// checks_entry.cpp: no START.
void check_entry_point(const CheckInput &input, Findings &out);
// checks_segments.cpp: a segment that matches no section, OVERRIDE of a
// segment never declared.
void check_segments(const CheckInput &input, Findings &out);
// checks_names.cpp: sections whose names no segment can be written for.
void check_unwritable_names(const CheckInput &input, Findings &out);
// checks_did_you_mean.cpp: undeclared region names and sections that no
// segment matches, with the nearest declared name.
void check_undeclared_names(const CheckInput &input, Findings &out);

} // namespace vplan

#endif
