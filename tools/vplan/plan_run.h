#ifndef VLINK_TOOLS_VPLAN_PLAN_RUN_H
#define VLINK_TOOLS_VPLAN_PLAN_RUN_H

// One run of vlink's pipeline up to packing for vplan: the command line
// vlink would get, sizes from the objects or from a kept prelink image,
// changes made to the model after parsing, messages collected. In a
// relaxing link the code is then packed again as the trial relaxation
// packs it (relax_trial.h).

#include "change_search.h"
#include "link_plan.h"
#include "messages.h"
#include "plan.h"

#include <string>
#include <vector>

namespace vplan {

struct RunSettings {
  std::vector<std::string> vlink_args; // vlink's command line, without the program name
  std::string prelink_image;          // "" for the sizes of the objects
};

struct RunResult {
  int status = 0;       // plan_link's
  bool packed = false;  // packing ran (whether every section fitted or not)
};

RunResult run_plan(const RunSettings &settings, const std::vector<Change> &changes,
                   LinkPlan &plan, Messages *messages);

// The trial the change search packs with: a fresh run with the changes.
TrialResult run_trial(const RunSettings &settings, const std::vector<Change> &changes);

} // namespace vplan

#endif
