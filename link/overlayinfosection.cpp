// The overlay information section: one slot per overlay of the link script.
#include "overlayinfosection.h"

#include "architecture.h"
#include "globals.h"
#include "overlayinfosegment.h"
#include "region.h"
#include "warn.h"

uint32_t OverlayInfoSection::count_overlays(const RegionMap &regions) {
  uint32_t n = 0;
  for (const auto &[name, region] : regions)
    if (region && region->is_overlay())
      ++n;
  return n;
}

// Before any object is read the objects' figure is not known (-1); the
// chip's architecture tells what it will be.
uint32_t OverlayInfoSection::slot_octets() {
  if (octets_per_data_address > 0)
    return static_cast<uint32_t>(octets_per_data_address);
  return static_cast<uint32_t>(octets_per_data_address_of(cached_architecture()));
}

OverlayInfoSection::OverlayInfoSection(const OverlayInfoSegmentPointer &segment,
                                       const RegionMap &regions)
    : Section("(overlay info)", count_overlays(regions) * slot_octets(), 0), regions(regions) {
  set_segment(SegmentPointer(segment));
}

OverlayInfoSection::~OverlayInfoSection() = default;

void OverlayInfoSection::set_size(uint32_t n) {
  if (n != size)
    error("Overlay info section unexpectedly changed size.");
}

bool OverlayInfoSection::has_contents() const { return false; }
bool OverlayInfoSection::is_private() const { return false; }
bool OverlayInfoSection::is_tersa() const { return false; }
bool OverlayInfoSection::is_code() const { return false; }
