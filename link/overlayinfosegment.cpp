// The overlay information segment.
#include "overlayinfosegment.h"

#include "overlayinfosection.h"
#include "region.h"
#include "warn.h"

OverlayInfoSegment::OverlayInfoSegment(const std::string &name, uint32_t priority,
                                       const OptionList &options, const RegionList &regions)
    : Segment(name, priority, options, regions) {
  for (const RegionPointer &region : this->regions)
    if (region && region->is_overlay())
      error("Overlay information must be in RAM.");
}

OverlayInfoSegment::~OverlayInfoSegment() = default;

bool OverlayInfoSegment::matches(const std::string &, const std::string &) const { return false; }

OverlayInfoSectionPointer OverlayInfoSegment::make_section(const RegionMap &regions) {
  return OverlayInfoSectionPointer(
      new OverlayInfoSection(OverlayInfoSegmentPointer(this), regions));
}
