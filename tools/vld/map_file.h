#ifndef VLD_MAP_FILE_H
#define VLD_MAP_FILE_H

#include "link_context.h"

#include <string>

// The map file (-Map): where every output section, input section and
// script symbol went, in GNU ld's map format. See README.md.

namespace vld {

std::string format_map(const LinkContext &ctx);

} // namespace vld

#endif
