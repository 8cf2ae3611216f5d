#ifndef VLD_SECTION_ASSIGNMENT_H
#define VLD_SECTION_ASSIGNMENT_H

#include "link_context.h"

// Puts every input section into the output section whose description it
// matches first, in script order; then places the sections that match no
// description (orphans) by GNU ld's rule.

namespace vld {

// Matches every live input section against the input-section descriptions.
// Sets `keep` on the sections a KEEP description matched.
void match_input_sections(LinkContext &ctx);

// Builds ctx.steps and ctx.outputs, placing the orphans: an orphan joins
// the output section of its own name when the script has one; otherwise
// it gets an output section of its name after the last output section of
// the same kind (code, read-only data, data, zero-initialised, not
// allocated) and after the symbol assignments that follow it, in that
// section's memory region. A non-allocated orphan goes
// at the end at address 0. An allocated orphan with contents is reported
// with a warning.
void place_orphans(LinkContext &ctx);

} // namespace vld

#endif
