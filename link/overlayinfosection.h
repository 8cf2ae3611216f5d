#ifndef VLINK_LINK_OVERLAYINFOSECTION_H
#define VLINK_LINK_OVERLAYINFOSECTION_H

// The section the driver makes up itself: one slot per overlay, at which
// the generated script defines each overlay's flash address.

#include "overlayinfosection_fwd.h"
#include "overlayinfosegment_fwd.h"
#include "region_fwd.h"
#include "section.h"

class OverlayInfoSection : public Section {
public:
  OverlayInfoSection(const OverlayInfoSegmentPointer &segment, const RegionMap &regions);
  ~OverlayInfoSection() override;

  static uint32_t count_overlays(const RegionMap &regions);
  // Octets of one slot: the objects' octets per data address, or, before
  // any object was read, the figure of the link script's architecture.
  static uint32_t slot_octets();

  void output(const std::string &indent, FILE *out) override;
  void maybe_output_alignment_directive(const std::string &indent, FILE *out) override;
  // The size never changes; a different one is reported.
  void set_size(uint32_t n) override;
  void output_numbered(const std::string &indent, FILE *out) override;
  void output_numbered_with_alignment(const std::string &indent, FILE *out) override;
  bool has_contents() const override;
  bool is_private() const override;
  bool is_tersa() const override;
  bool is_code() const override;

  const RegionMap &get_regions() const { return regions; }

private:
  RegionMap regions;
};

#endif
