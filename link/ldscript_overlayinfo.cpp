// Linker-script output of the overlay information section: one slot per
// overlay, at which each overlay's flash-address symbol is defined.
#include "overlayinfosection.h"
#include "region.h"

void OverlayInfoSection::output(const std::string &indent, FILE *out) {
  // Only overlays write a slot; the map is walked in name order.
  for (const auto &[name, region] : regions)
    if (region)
      region->output_flash_address_var(indent, out);
}

// The section is made up by the driver and needs no alignment of its own.
void OverlayInfoSection::maybe_output_alignment_directive(const std::string &, FILE *) {}

void OverlayInfoSection::output_numbered(const std::string &indent, FILE *out) {
  fprintf(out, "%sS%04x :\n%s{\n", indent.c_str(), static_cast<unsigned>(id), indent.c_str());
  output(indent + "  ", out);
  fprintf(out, "%s}\n", indent.c_str());
}

void OverlayInfoSection::output_numbered_with_alignment(const std::string &indent, FILE *out) {
  output_numbered(indent, out);
}
