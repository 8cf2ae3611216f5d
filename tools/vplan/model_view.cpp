#include "model_view.h"

#include "inputsection.h"
#include "section.h"
#include "segment.h"
#include "subregion.h"

namespace vplan {

const Region &placement_holder(const Region &r) {
  const Region *holder = &r;
  while (Region *master = holder->placement_master())
    holder = master;
  return *holder;
}

bool is_subregion(const Region &r) { return r.placement_master() != nullptr; }

namespace {

// Whether w is the window overlay o was made from: the same addresses
// apart from the overlay number.
bool is_window_of(const Region &w, const Region &o) {
  return !w.is_overlay() && !is_subregion(w) &&
         w.get_start() == (o.get_start() & ~overlay_bits) &&
         w.get_end() == (o.get_end() & ~overlay_bits) && w.get_type() == o.get_type();
}

} // namespace

std::string parent_name(const RegionMap &regions, const Region &r) {
  if (r.placement_master())
    return r.placement_master()->get_name();
  if (!r.is_overlay())
    return "";
  // Two regions at the same addresses: the one overlays were made from.
  std::string fallback;
  for (const auto &[name, w] : regions)
    if (is_window_of(*w, r)) {
      if (w->is_overlaid())
        return name;
      if (fallback.empty())
        fallback = name;
    }
  return fallback;
}

const char *kind_of(const Region &r) {
  if (r.is_overlay())
    return "overlay";
  return is_subregion(r) ? "subregion" : "region";
}

uint64_t script_address(const Region &r, uint64_t address) {
  uint64_t shown = address;
  if (r.is_code())
    shown &= ~uint64_t{Region::codebit};
  if (r.is_overlay())
    shown &= ~uint64_t{overlay_bits};
  return shown;
}

SectionRef unplaced_ref(const Section &s) {
  SectionRef ref;
  ref.name = s.get_name();
  ref.file = s.get_filename_for_display();
  ref.segment = s.get_segment() ? s.get_segment()->get_name() : "";
  ref.size = s.get_size();
  ref.alignment = s.get_alignment();
  ref.code = s.is_code();
  return ref;
}

SectionRef section_ref(const Region &holder, const Section &s, uint64_t address) {
  SectionRef ref = unplaced_ref(s);
  ref.start = script_address(holder, address);
  return ref;
}

Hole largest_hole(const Region &r, uint32_t alignment, const SectionSet &skip) {
  Hole best;
  best.alignment = alignment;
  const Region &holder = placement_holder(r);
  const uint64_t from = r.get_start();
  const uint64_t to = r.get_end();
  uint64_t cursor = from; // first unit not known to be taken
  const PlacedSection *before = nullptr;
  auto consider = [&](uint64_t gap_end, const PlacedSection *after) {
    // The free run [cursor, gap_end), entered at an aligned address.
    const uint64_t aligned = Section::align_up(cursor, alignment);
    if (aligned >= gap_end)
      return;
    const uint64_t size = gap_end - aligned;
    if (best.exists && size <= best.size)
      return;
    best.exists = true;
    best.start = script_address(r, aligned);
    best.size = size;
    best.has_before = before != nullptr;
    if (before)
      best.before = section_ref(holder, *before->section, before->address);
    best.has_after = after != nullptr;
    if (after)
      best.after = section_ref(holder, *after->section, after->address);
  };
  for (const PlacedSection &p : holder.placed()) {
    if (skip.count(p.section.get()))
      continue;
    const uint64_t p_end = uint64_t{p.address} + p.section->get_size();
    if (p.address > to)
      break;
    if (p_end <= from) {
      before = &p;
      continue;
    }
    if (p.address > cursor)
      consider(p.address, &p);
    if (p_end > cursor)
      cursor = p_end;
    before = &p;
  }
  if (cursor <= to) {
    // A run to the region's end: nothing lies after it inside the region.
    const PlacedSection *after = nullptr;
    consider(to + 1, after);
  }
  return best;
}

uint64_t units_used(const Region &r, const SectionSet &skip) {
  const Region &holder = placement_holder(r);
  const uint64_t from = r.get_start();
  const uint64_t to = r.get_end();
  uint64_t used = 0;
  for (const PlacedSection &p : holder.placed()) {
    if (p.address > to)
      break;
    if (skip.count(p.section.get()))
      continue;
    used += units_within(p, from, to);
  }
  return used;
}

uint64_t units_within(const PlacedSection &p, uint64_t from, uint64_t to) {
  const uint64_t lo = std::max<uint64_t>(p.address, from);
  const uint64_t hi = std::min<uint64_t>(uint64_t{p.address} + p.section->get_size(), to + 1);
  return hi > lo ? hi - lo : 0;
}

uint64_t overrun(const Region &r) {
  if (is_subregion(r))
    return 0;
  uint64_t last = uint64_t{r.get_end()} + 1;
  for (const PlacedSection &p : r.placed())
    last = std::max(last, uint64_t{p.address} + p.section->get_size());
  return last - (uint64_t{r.get_end()} + 1);
}

} // namespace vplan
