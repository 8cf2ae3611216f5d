#ifndef VMAP_ADDRESS_ENCODING_H
#define VMAP_ADDRESS_ENCODING_H

#include <cstdint>

// How vlink's generated scripts encode addresses, so that vmap can show
// them as the link script wrote them. Every address of a code region (and
// of its overlays) carries the code bit, bit 31; an overlay carries its
// number (1 to 127, one counter per parent region) in bits 24 to 30. The
// overlay's own addresses, with both taken out, lie inside its parent
// region: the window the overlays share.

namespace vmap {

constexpr uint64_t code_bit = 0x80000000u;
constexpr unsigned overlay_shift = 24;
constexpr uint64_t overlay_mask = 0x7Fu; // after the shift
constexpr uint64_t window_mask = 0x00FFFFFFu;

inline bool has_code_bit(uint64_t address) { return address & code_bit; }
inline unsigned overlay_number(uint64_t address) {
  return unsigned((address >> overlay_shift) & overlay_mask);
}
// The address without the code bit.
inline uint64_t without_code_bit(uint64_t address) { return address & ~code_bit; }
// The address without the code bit and the overlay number.
inline uint64_t window_address(uint64_t address) { return address & window_mask; }

} // namespace vmap

#endif
