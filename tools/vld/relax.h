#ifndef VLD_RELAX_H
#define VLD_RELAX_H

#include "link_context.h"

// Relaxation: removes instruction prefixes from code sections before
// addresses are assigned. --pic-relax removes every PREFIX_PCREL prefix,
// --relax every PREFIX_ABS and PREFIX_PCREL prefix. A prefix is 2 octets in
// compact (tersa) code and 4 octets in other code. The section shrinks; the
// bytes after a prefix move down with the symbols and relocations that
// point at them.

namespace vld {

void relax_sections(LinkContext &ctx);

} // namespace vld

#endif
