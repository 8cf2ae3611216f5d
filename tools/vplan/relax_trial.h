#ifndef VLINK_TOOLS_VPLAN_RELAX_TRIAL_H
#define VLINK_TOOLS_VPLAN_RELAX_TRIAL_H

// vlink's trial relaxation without vld. In a relaxing link, code that fits
// nowhere first waits in the reserved region __Overflow__; the trial link
// then shrinks the code and packs it again, over-packing past a region's
// end whatever still does not fit, and the final link's relaxation must
// save what runs past. Without vld the shrinking is unknown, so the code
// is packed again at the sizes it has: what then runs past each region's
// end is what relaxation must save there.

#include "linkscript.h"
#include "plan.h"

#include <vector>

namespace vplan {

// Empties every code region (the reserved one included) and packs their
// sections again, in the order the trial relaxation packs them, with no
// reserved region: code that does not fit is over-packed.
void repack_code_as_trial(LinkScript &linkscript);

// What runs past the end of each code region, largest first.
std::vector<RelaxSaving> relax_savings(const LinkScript &linkscript);

} // namespace vplan

#endif
