#ifndef VLINK_TOOLS_VPLAN_OBJECT_GENERATIONS_H
#define VLINK_TOOLS_VPLAN_OBJECT_GENERATIONS_H

// The core generation each input object was built for (e_flags bits 0-3
// of its ELF header), which the model does not keep: the driver needs only
// the units it implies, vplan's generation check needs the number.

#include <cstdint>
#include <map>
#include <string>

namespace vplan {

// The generation of an object file, or of every object member of an
// archive keyed by member name; an object file is keyed by its own path.
// 0 is "not stated". Files and members that cannot be read are left out
// (vlink has reported them).
std::map<std::string, uint32_t> read_object_generations(const std::string &path);

} // namespace vplan

#endif
