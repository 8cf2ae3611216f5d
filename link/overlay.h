#ifndef VLINK_LINK_OVERLAY_H
#define VLINK_LINK_OVERLAY_H

// A region at the same addresses as its parent, told apart by the overlay
// number in address bits 24-30.

#include "region.h"

// Word width of an overlay as written into its program header flags.
enum phdr_word_width {
  phdr_flags_unspecified = 0,
  phdr_flags_16bits = 1,
  phdr_flags_24bits = 2,
  phdr_flags_32bits = 3
};

class Overlay : public Region {
public:
  // `bits` is the overlay's word size: 16, 24 or 32.
  Overlay(const std::string &name, uint32_t start, uint32_t end, RegionType type, unsigned bits);
  ~Overlay() override;

  OverlayPointer new_overlay(const std::string &name, unsigned bits) override;
  void output_phdr_lookup_entry(const std::string &indent, FILE *out) override;
  void output_flash_address_var(const std::string &indent, FILE *out) override;
  bool is_overlay() const override;
  int phdr_flags(unsigned id) const override;

  phdr_word_width get_width() const { return width; }

private:
  phdr_word_width width;
};

#endif
