// The one place that takes a LinkPlan apart for the checks.
#include "checks.h"

#include "check_input.h"

namespace vplan {

Findings run_checks(const LinkPlan &plan, const std::vector<std::string> &messages) {
  CheckInput input{plan.linkscript, plan.sections, messages, plan.args.scripts};
  // plan_link hands the sections over just before packing: with none, the
  // run stopped before (or had nothing to match).
  input.sections_assigned = plan.packed || !plan.sections.empty();
  return run_all_checks(input);
}

} // namespace vplan
