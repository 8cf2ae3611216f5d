// Overlays: word width and program-header flags.
#include "overlay.h"

#include "warn.h"

static phdr_word_width width_for_bits(unsigned bits) {
  switch (bits) {
  case 16:
    return phdr_flags_16bits;
  case 24:
    return phdr_flags_24bits;
  case 32:
    return phdr_flags_32bits;
  default:
    return phdr_flags_unspecified;
  }
}

Overlay::Overlay(const std::string &name, uint32_t start, uint32_t end, RegionType type,
                 unsigned bits)
    : Region(name, start, end, type), width(width_for_bits(bits)) {
  if (width == phdr_flags_unspecified) {
    error("Word size must be 16, 24 or 32.");
    return;
  }
  if (type != CodeRegion && width == phdr_flags_32bits)
    error("Data regions must be 16 or 24 bits wide.");
  else if (type == CodeRegion && width != phdr_flags_32bits)
    error("Code regions must have be 32 bits wide.");
}

Overlay::~Overlay() = default;

OverlayPointer Overlay::new_overlay(const std::string &, unsigned) {
  error("Cannot create an overlay from another overlay.");
  return OverlayPointer();
}

bool Overlay::is_overlay() const { return true; }

int Overlay::phdr_flags(unsigned id) const {
  return (type == CodeRegion ? 1 : 0) | 4 | ((width & 3) << 3) |
         static_cast<int>((id << 8) & 0xFFFF);
}
