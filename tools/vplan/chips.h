#ifndef VLINK_TOOLS_VPLAN_CHIPS_H
#define VLINK_TOOLS_VPLAN_CHIPS_H

// `vplan --chips`: the chip table.

#include <cstdio>

namespace vplan {

// Writes the table to `out`, as text or as JSON; 0, or the system's error
// number when writing failed.
int print_chips(FILE *out, bool json);

} // namespace vplan

#endif
