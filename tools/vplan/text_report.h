#ifndef VLINK_TOOLS_VPLAN_TEXT_REPORT_H
#define VLINK_TOOLS_VPLAN_TEXT_REPORT_H

// The plan as text for standard output, and the checks' findings as
// "FILE:LINE: warning: ..." lines for standard error. README.md shows both.

#include "finding.h"
#include "plan.h"

#include <string>

namespace vplan {

std::string format_plan(const Plan &plan, bool with_sections);
std::string format_findings(const Findings &findings);

} // namespace vplan

#endif
