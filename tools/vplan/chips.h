#ifndef VLINK_TOOLS_VPLAN_CHIPS_H
#define VLINK_TOOLS_VPLAN_CHIPS_H

// `vplan --chips`: the chips a link script may name in CHIP, from the chip
// table the driver itself looks them up in (dspinfo/).

#include <cstdio>

namespace vplan {

// Writes the chip table to `out`: one row per chip, with its core
// generation and the address widths of its program (code) and data
// memory, as text columns or, with `json`, as one JSON object. Returns 0,
// or the errno of a failed write.
int print_chips(FILE *out, bool json);

} // namespace vplan

#endif
