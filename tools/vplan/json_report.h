#ifndef VLINK_TOOLS_VPLAN_JSON_REPORT_H
#define VLINK_TOOLS_VPLAN_JSON_REPORT_H

// `vplan --json FILE`: the plan, the sections that do not fit with their
// candidates and changes, vlink's messages and the checks' findings, under
// the stable keys README.md lists.

#include "finding.h"
#include "messages.h"
#include "plan.h"

#include <string>

namespace vplan {

struct JsonReport {
  const Plan &plan;
  const Messages &messages;
  const Findings &findings;
  bool packed;        // the link reached packing
  bool prelink_sizes; // sizes from a prelink image
  int status;         // vplan's exit status
};

std::string plan_json(const JsonReport &report);

} // namespace vplan

#endif
