#include "link_model.h"

namespace vld {

unsigned section_octets_per_unit(unsigned arch, uint32_t sh_flags) {
  if (!(sh_flags & 0x2)) // not allocated: debugging and other information
    return 1;
  if ((sh_flags & 0x4) && arch == 5) // generation 5 program memory is octet-addressed
    return 1;
  return octets_per_unit(arch);
}

uint64_t Symbol::address() const {
  if (section)
    return section->address + value;
  return value;
}

uint64_t ref_address(const SymbolRef &ref) {
  if (ref.global)
    return ref.global->defined ? ref.global->address() : 0;
  if (ref.section)
    return ref.section->address + ref.value;
  return ref.value;
}

} // namespace vld
