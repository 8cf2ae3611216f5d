#ifndef VLINK_TOOLS_VPLAN_OBJECT_HEADERS_H
#define VLINK_TOOLS_VPLAN_OBJECT_HEADERS_H

// What the ELF header of each input object says that the model does not
// keep: the core generation it was built for (e_flags bits 0-3) and its
// byte order. The driver needs only the units the generation implies and
// the byte order of the first object; vplan's generation checks compare
// every object with the chip.

#include <cstdint>
#include <map>
#include <string>

namespace vplan {

struct ObjectHeader {
  uint32_t generation = 0; // 0: not stated
  bool big_endian = true;
};

// The header of an object file, or of every object member of an archive
// keyed by member name; an object file is keyed by its own path. Files and
// members that cannot be read are left out (vlink has reported them).
std::map<std::string, ObjectHeader> read_object_headers(const std::string &path);

} // namespace vplan

#endif
