#ifndef VLD_GC_H
#define VLD_GC_H

#include "link_context.h"

#include <set>
#include <string>

// --gc-sections: keeps the allocated input sections reachable along
// relocations from the roots (the entry symbol, sections matched by KEEP,
// the symbols named by --defsym and by the script's expressions, note
// sections and the checksum) and drops the others. Sections that are not
// allocated are always kept.

namespace vld {

void collect_garbage(LinkContext &ctx, const std::set<std::string> &root_symbols);

} // namespace vld

#endif
