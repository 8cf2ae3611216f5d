#ifndef VLINK_TOOLS_VPLAN_CHECKS_H
#define VLINK_TOOLS_VPLAN_CHECKS_H

// vplan's checks: mistakes that link silently, names the link-script
// language cannot write, undeclared names with the nearest declared one.

#include "finding.h"
#include "link_plan.h"

#include <string>
#include <vector>

namespace vplan {

// `plan` as plan_link left it (before any other run), `messages` vlink's
// messages of that run, each as vlink prints it.
Findings run_checks(const LinkPlan &plan, const std::vector<std::string> &messages);

} // namespace vplan

#endif
