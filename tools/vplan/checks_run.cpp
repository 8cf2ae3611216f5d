// Every family of checks, in a fixed order, and their findings sorted by
// place, as a compiler lists its warnings.
#include "check_input.h"

#include <algorithm>
#include <tuple>

namespace vplan {

Findings run_all_checks(const CheckInput &input) {
  Findings found;
  check_undeclared_names(input, found);
  check_unwritable_names(input, found);
  check_segments(input, found);
  check_region_kinds(input, found);
  check_overlapping_regions(input, found);
  check_generations(input, found);
  check_entry_point(input, found);
  // Findings without a place come last; equal places keep the order above.
  std::stable_sort(found.begin(), found.end(), [](const Finding &a, const Finding &b) {
    return std::make_tuple(a.where.file.empty(), a.where.file, a.where.line) <
           std::make_tuple(b.where.file.empty(), b.where.file, b.where.line);
  });
  return found;
}

} // namespace vplan
