// Stand-ins for the checks and the chip table until their own sources
// join this folder: no check fires, and the chip table is empty.
#include "checks.h"
#include "chips.h"

namespace vplan {

Findings run_checks(const LinkPlan &, const std::vector<std::string> &) { return {}; }

int print_chips(FILE *out, bool json) {
  if (json)
    std::fputs("{\"chips\": []}\n", out);
  return 0;
}

} // namespace vplan
