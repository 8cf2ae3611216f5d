#ifndef VLD_RELOCATE_H
#define VLD_RELOCATE_H

#include "link_context.h"

// Applies the relocations of every placed input section to its contents:
// ABS32 stores S + A, PCREL stores S + A - P (P: the address of the field),
// each as a 32-bit field in the output's byte order. Addresses are in
// addressable units.

namespace vld {

// True when `sec` ends up in the image.
bool is_placed(const InputSection *sec);

void apply_relocations(LinkContext &ctx);

void put32(uint8_t *p, uint32_t v, bool big_endian);
void put16(uint8_t *p, uint16_t v, bool big_endian);

} // namespace vld

#endif
