#ifndef VLINK_LINK_OVERLAYINFOSEGMENT_H
#define VLINK_LINK_OVERLAYINFOSEGMENT_H

// Where the link script lets the overlay information section go. No input
// section ever belongs to it.

#include "overlayinfosection_fwd.h"
#include "overlayinfosegment_fwd.h"
#include "segment.h"

class OverlayInfoSegment : public Segment {
public:
  // Reports every candidate region that is an overlay.
  OverlayInfoSegment(const std::string &name, uint32_t priority, const OptionList &options,
                     const RegionList &regions);
  ~OverlayInfoSegment() override;

  bool matches(const std::string &filename, const std::string &section_name) const override;

  // The overlay information section of this segment, sized for the
  // overlays among `regions`. The segment must be held by a pointer.
  OverlayInfoSectionPointer make_section(const RegionMap &regions);
};

#endif
