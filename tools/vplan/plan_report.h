#ifndef VLINK_TOOLS_VPLAN_PLAN_REPORT_H
#define VLINK_TOOLS_VPLAN_PLAN_REPORT_H

// The plan of a packed model: every region's figures and holes, and every
// section that does not fit with its candidate regions. The changes that
// would make those fit are the change search's (change_search.h).

#include "linkscript.h"
#include "plan.h"
#include "region_fwd.h"
#include "section_fwd.h"

#include <set>
#include <string>

namespace vplan {

// `sections` are the sections packing was given (placed or not), `overflow`
// the reserved region of a relaxing link (null otherwise). A section does
// not fit when no region holds it, when it waits in `overflow`, or when it
// was over-packed past its region's end.
Plan describe_plan(const LinkScript &linkscript, const SectionList &sections,
                   const RegionPointer &overflow, bool relax);

// The keys (section_key) of the sections that do not fit, as
// describe_plan finds them, without the rest of the plan: what each trial
// run of the change search needs.
std::set<std::string> unfit_keys(const LinkScript &linkscript, const SectionList &sections,
                                 const RegionPointer &overflow);

// Sections that do not fit, each known by its file and name: what the
// change search compares between runs (section ids differ between runs).
std::string section_key(const SectionRef &s);

} // namespace vplan

#endif
