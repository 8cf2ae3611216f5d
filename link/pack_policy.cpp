// The relaxation estimate of the placement policy (pack_policy.h).
#include "pack_policy.h"

#include <climits>
#include <cmath>

namespace {
// Share of the used space that relaxation is expected to free.
constexpr double prefix_factor = 0.05;
} // namespace

int32_t estimate_free_space_after_relax(uint32_t start, uint32_t end, uint32_t used_units,
                                        uint32_t overrun_units) {
  const double used = used_units;
  const double free = static_cast<double>(end - start) - used;
  const double overrun = overrun_units;
  const double estimate = used * prefix_factor + free - overrun * (1 - prefix_factor);
  // Saturate rather than overflow: a region larger than 2**31 units still
  // ranks as the one with the most room.
  if (estimate >= static_cast<double>(INT32_MAX))
    return INT32_MAX;
  if (estimate <= static_cast<double>(INT32_MIN))
    return INT32_MIN;
  return static_cast<int32_t>(std::trunc(estimate));
}
