#ifndef VLINK_TOOLS_VPLAN_CHECKS_H
#define VLINK_TOOLS_VPLAN_CHECKS_H

// vplan's checks: the mistakes that link silently, or that vlink's fixed
// messages cannot point at, found in what plan_link decided. The families
// and what each looks for are listed in check_input.h and documented for
// users in docs/vplan-checks.md.

#include "finding.h"

#include "link_plan.h"

#include <string>
#include <vector>

namespace vplan {

// Every check on `plan`, which may be partly filled when plan_link failed
// (after a parse error, say); `messages` are vlink's own message lines of
// that run, in order. Findings come sorted by file and line, those without
// a place last.
Findings run_checks(const LinkPlan &plan, const std::vector<std::string> &messages);

} // namespace vplan

#endif
