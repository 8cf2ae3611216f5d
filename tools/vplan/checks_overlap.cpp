// Regions of one address space that share addresses.
//
// vlink packs each region on its own, so two regions declared over the
// same addresses get sections placed on top of one another. vld reports
// that only when two sections really meet, and never for an overlay
// window declared on top of program code: the overlays carry their number
// in the high address bits, so vld sees no overlap, and at run time
// loading an overlay overwrites the code. The check compares the regions
// that hold their own placements (not subregions, which lie in their
// parent on purpose, nor overlays, which share their window's addresses
// by design) and were declared by the script; code and data regions live
// in different memories and never overlap. One finding per pair, at the
// overlay window or else the later declaration, naming a section placed
// in the shared addresses where there is one.
#include "check_input.h"
#include "check_support.h"

#include "region.h"
#include "section.h"

#include <algorithm>
#include <vector>

namespace vplan {

namespace {

bool same_memory(const Region &a, const Region &b) { return a.is_code() == b.is_code(); }

bool declared_before(const Region *a, const Region *b) {
  return a->declared_at.parsed_line < b->declared_at.parsed_line;
}

// A section of either region placed within [from, to], if any.
const PlacedSection *placed_within(const Region &region, uint32_t from, uint32_t to) {
  for (const PlacedSection &placed : region.placed()) {
    uint64_t last = uint64_t(placed.address) + placed.section->get_size();
    if (placed.section->get_size() != 0)
      --last;
    if (placed.address <= to && last >= from)
      return &placed;
  }
  return nullptr;
}

Finding finding_for(const Region &earlier, const Region &later) {
  const uint32_t from = std::max(earlier.get_start(), later.get_start());
  const uint32_t to = std::min(earlier.get_end(), later.get_end());
  // The overlay window is named first: it is the one to move.
  const bool window = later.is_overlaid() || earlier.is_overlaid();
  const Region &moved = earlier.is_overlaid() && !later.is_overlaid() ? earlier : later;
  const Region &other = &moved == &later ? earlier : later;

  Finding f;
  f.kind = "overlapping-regions";
  f.where = position_of(moved.declared_at);
  f.message = std::string(window ? "overlay window '" : "region '") + moved.get_name() + "' (" +
              address_range(moved) + ") overlaps region '" + other.get_name() + "' (" +
              address_range(other) + ")";
  std::string at = describe(other.declared_at);
  if (!at.empty())
    f.message += " declared at " + at;
  const PlacedSection *placed = placed_within(other, from, to);
  if (!placed)
    placed = placed_within(moved, from, to);
  if (placed)
    f.message += "; section " + describe_section(*placed->section) + " is placed at " +
                 hex(script_address(other, placed->address)) + " in the shared addresses";
  const std::string shared = hex(script_address(other, from)) + "-" +
                             hex(script_address(other, to));
  if (window)
    f.advice = "Move the overlay window '" + moved.get_name() + "' off '" + other.get_name() +
               "', or end '" + other.get_name() + "' before it: loading an overlay overwrites "
               "whatever is placed in " + shared + ".";
  else
    f.advice = "Change the bounds so that '" + moved.get_name() + "' and '" + other.get_name() +
               "' do not share " + shared + ", or declare one as a SUBREGION of the other if "
               "it is meant to be a part of it.";
  return f;
}

} // namespace

void check_overlapping_regions(const CheckInput &input, Findings &out) {
  std::vector<const Region *> regions;
  for (const auto &[name, region] : input.linkscript.regions)
    if (!region->placement_master() && !region->is_overlay() && region->declared_at.known())
      regions.push_back(region.get());
  std::sort(regions.begin(), regions.end(), declared_before);
  for (size_t j = 1; j < regions.size(); ++j)
    for (size_t i = 0; i < j; ++i) {
      const Region &a = *regions[i];
      const Region &b = *regions[j];
      if (same_memory(a, b) && a.get_start() <= b.get_end() && b.get_start() <= a.get_end())
        out.push_back(finding_for(a, b));
    }
}

} // namespace vplan
