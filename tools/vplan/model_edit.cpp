#include "model_edit.h"

#include "architecture.h"
#include "dspinfo.h"
#include "model_view.h"
#include "overlay.h"
#include "overlayinfosegment.h"
#include "segment.h"
#include "subregion.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <map>

namespace vplan {

namespace {

const Region *find_region(const LinkScript &ls, const std::string &name) {
  auto it = ls.regions.find(name);
  return it == ls.regions.end() ? nullptr : it->second.get();
}

unsigned overlay_word_bits(const Overlay &o) {
  switch (o.get_width()) {
  case phdr_flags_16bits:
    return 16;
  case phdr_flags_24bits:
    return 24;
  case phdr_flags_32bits:
    return 32;
  case phdr_flags_unspecified:
    break;
  }
  return 0;
}

std::string hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%04" PRIx64, value);
  return text;
}

// Old object to the one built in its place. The old objects are kept
// alive while the map is in use, so that no new object can take the
// address of one that went and be mistaken for it.
struct Rebuilt {
  std::map<const Region *, RegionPointer> to;
  RegionList old;
  void add(const RegionPointer &was, const RegionPointer &now) {
    old.push_back(was);
    to[was.get()] = now;
  }
  size_t count(const Region *r) const { return to.count(r); }
};

RegionPointer current(const Rebuilt &rebuilt, const RegionPointer &r) {
  auto it = rebuilt.to.find(r.get());
  return it == rebuilt.to.end() ? r : it->second;
}

// Rebuilds `name` with its end `units` further, then everything built on
// it: its subregions on the new region, its overlays (which grow with it).
void grow(LinkScript &ls, const std::string &name, uint64_t units, Rebuilt &rebuilt) {
  RegionPointer old = ls.regions[name];
  const uint32_t new_end = uint32_t(uint64_t{old->get_end()} + units);
  RegionPointer grown;
  if (const auto *sub = dynamic_cast<const SubRegion *>(old.get())) {
    RegionPointer master = sub->get_master();
    if (new_end > master->get_end()) {
      grow(ls, master->get_name(), new_end - master->get_end(), rebuilt);
      master = current(rebuilt, master);
    }
    grown = RegionPointer(new SubRegion(master, name, old->get_start(), new_end));
  } else {
    grown = RegionPointer(new Region(name, old->get_start(), new_end, old->get_type()));
  }

  // The overlays made from the old region, by their numbers.
  std::vector<RegionPointer> overlays;
  for (const auto &[n, r] : ls.regions)
    if (r->is_overlay() && parent_name(ls.regions, *r) == name)
      overlays.push_back(r);
  std::sort(overlays.begin(), overlays.end(), Region::LowestAddressLessThan());
  ls.regions[name] = grown;
  rebuilt.add(old, grown);
  for (const RegionPointer &o : overlays) {
    const auto &ov = static_cast<const Overlay &>(*o);
    const uint32_t number = o->get_start() & overlay_bits;
    // The new window is overlaid as the old one was; the overlays keep
    // their numbers, which the object made here does not take.
    grown->new_overlay(o->get_name(), grown->is_code() ? 32 : 24);
    RegionPointer nu(new Overlay(o->get_name(), o->get_start(), new_end | number, o->get_type(),
                                 overlay_word_bits(ov)));
    ls.regions[o->get_name()] = nu;
    rebuilt.add(o, nu);
  }
  // Subregions built on a rebuilt region, on the new one (their bounds as
  // they were), and so on down.
  for (bool again = true; again;) {
    again = false;
    for (auto &[n, r] : ls.regions)
      if (const auto *sub = dynamic_cast<const SubRegion *>(r.get()))
        if (rebuilt.count(sub->get_master().get())) {
          RegionPointer nu(
              new SubRegion(current(rebuilt, sub->get_master()), n, r->get_start(), r->get_end()));
          rebuilt.add(r, nu);
          r = nu;
          again = true;
        }
  }
}

RegionList mapped(const Rebuilt &rebuilt, const RegionList &regions) {
  RegionList out;
  for (const RegionPointer &r : regions)
    out.push_back(current(rebuilt, r));
  return out;
}

bool names_rebuilt(const Rebuilt &rebuilt, const RegionList &regions) {
  for (const RegionPointer &r : regions)
    if (rebuilt.count(r.get()))
      return true;
  return false;
}

const char overlay_info_name[] = "(overlay info)";

// The segment `name` in the model: a plain one or the overlay information's.
SegmentPointer find_segment(const LinkScript &ls, const std::string &name) {
  if (name == overlay_info_name && ls.overlayInfoSegment)
    return SegmentPointer(ls.overlayInfoSegment.get());
  auto it = ls.segments.find(name);
  return it == ls.segments.end() ? SegmentPointer() : it->second;
}

void replace_segment(LinkScript &ls, const Segment &old, uint32_t priority,
                     const RegionList &regions) {
  if (&old == ls.overlayInfoSegment.get()) {
    ls.overlayInfoSegment = OverlayInfoSegmentPointer(
        new OverlayInfoSegment(old.get_name(), priority, old.get_options(), regions));
    return;
  }
  ls.segments[old.get_name()] =
      SegmentPointer(new Segment(old.get_name(), priority, old.get_options(), regions));
}

void remap_segments(LinkScript &ls, const Rebuilt &rebuilt) {
  std::vector<SegmentPointer> stale;
  for (const auto &[name, seg] : ls.segments)
    if (names_rebuilt(rebuilt, seg->get_regions()))
      stale.push_back(seg);
  if (ls.overlayInfoSegment && names_rebuilt(rebuilt, ls.overlayInfoSegment->get_regions()))
    stale.push_back(SegmentPointer(ls.overlayInfoSegment.get()));
  for (const SegmentPointer &seg : stale)
    replace_segment(ls, *seg, seg->get_priority(), mapped(rebuilt, seg->get_regions()));
}

std::string region_directive(const Region &r, uint64_t end_growth) {
  const uint64_t start = script_address(r, r.get_start());
  const uint64_t end = script_address(r, r.get_end()) + end_growth;
  if (const auto *sub = dynamic_cast<const SubRegion *>(&r))
    return "SUBREGION " + r.get_name() + " " + hex(start) + " " + hex(end) + " " +
           sub->get_master()->get_name() + ";";
  return "REGION " + r.get_name() + " " + hex(start) + " " + hex(end) + " " +
         region_type_keyword(r.get_type()) + ";";
}

// The largest end address the chip can write for a region ending at
// `end` (as the link script writes it).
uint64_t largest_end(const Region &r, uint64_t end) {
  uint64_t cap = 0xFFFFFFFFu;
  if (const velarchinfo *arch = cached_architecture()) {
    const unsigned aw = unsigned(arch->address_width);
    const unsigned ww = unsigned(arch->dm_data_width);
    const uint64_t word_mask = ww >= 32 ? 0xFFFFFFFFu : (uint64_t{1} << ww) - 1;
    if (aw == ww || aw == 0)
      cap = word_mask;
    else if (end < (uint64_t{1} << (aw - 1)))
      cap = (uint64_t{1} << (aw - 1)) - 1; // past it, addresses read as negative
    else
      cap = word_mask;
  }
  // A code region's addresses carry the overlay numbers above bit 23.
  if (r.is_code())
    cap = std::min<uint64_t>(cap, 0x00FFFFFFu);
  return cap;
}

} // namespace

std::string growth_target(const LinkScript &ls, const std::string &name) {
  const Region *r = find_region(ls, name);
  if (r && r->is_overlay()) {
    std::string window = parent_name(ls.regions, *r);
    if (!window.empty())
      return window;
  }
  return name;
}

uint64_t max_growth(const LinkScript &ls, const std::string &name) {
  const Region *r = find_region(ls, name);
  if (!r)
    return 0;
  const uint64_t end = script_address(*r, r->get_end());
  const uint64_t cap = largest_end(*r, end);
  return cap > end ? cap - end : 0;
}

std::vector<std::string> regions_overlapped(const LinkScript &ls, const std::string &name,
                                            uint64_t units) {
  std::vector<std::string> out;
  const Region *r = find_region(ls, name);
  if (!r)
    return out;
  const Region &family = placement_holder(*r);
  const uint64_t lo = uint64_t{r->get_end()} + 1; // only the new part matters
  const uint64_t hi = uint64_t{r->get_end()} + units;
  for (const auto &[n, other] : ls.regions) {
    if (other.get() == r || &placement_holder(*other) == &family || other->is_overlay())
      continue;
    if (other->get_start() <= hi && other->get_end() >= lo)
      out.push_back(n);
  }
  return out;
}

bool apply_change(LinkScript &ls, const Change &c) {
  switch (c.kind) {
  case Change::Grow: {
    if (!find_region(ls, c.region) || c.units == 0 || c.units > max_growth(ls, c.region))
      return false;
    Rebuilt rebuilt;
    grow(ls, c.region, c.units, rebuilt);
    remap_segments(ls, rebuilt);
    return true;
  }
  case Change::AddRegion: {
    SegmentPointer seg = find_segment(ls, c.segment);
    auto added = ls.regions.find(c.region);
    if (!seg || added == ls.regions.end())
      return false;
    RegionList regions = seg->get_regions();
    regions.push_back(added->second);
    replace_segment(ls, *seg, seg->get_priority(), regions);
    return true;
  }
  case Change::Priority: {
    SegmentPointer seg = find_segment(ls, c.segment);
    if (!seg)
      return false;
    replace_segment(ls, *seg, c.priority, seg->get_regions());
    return true;
  }
  }
  return false;
}

namespace {

// The kind and name a directive declares: what a later one replaces.
std::string declares(const std::string &directive) {
  if (directive.compare(0, 23, "SEGMENT (OVERLAY INFO) ") == 0)
    return "SEGMENT (OVERLAY INFO)";
  const size_t first = directive.find(' ');
  const size_t second = directive.find(' ', first + 1);
  return directive.substr(0, second);
}

} // namespace

void set_directives_in_turn(const LinkScript &linkscript, std::vector<Change> &changes) {
  // The model's objects are never changed, only replaced in its maps, so
  // a copy of the maps can take the changes while the original stays.
  LinkScript model = linkscript;
  for (Change &c : changes) {
    c.directives = change_directives(model, c);
    apply_change(model, c);
  }
  for (size_t i = 0; i < changes.size(); ++i)
    for (size_t later = i + 1; later < changes.size(); ++later)
      for (const std::string &d : changes[later].directives) {
        auto &mine = changes[i].directives;
        mine.erase(std::remove_if(mine.begin(), mine.end(),
                                  [&](const std::string &e) { return declares(e) == declares(d); }),
                   mine.end());
      }
}

std::string segment_directive(const Segment &segment, uint32_t priority,
                              const RegionList &regions) {
  std::string text = "SEGMENT ";
  text += segment.get_name() == overlay_info_name ? "(OVERLAY INFO)" : segment.get_name();
  const char *separator = " ";
  for (SegmentOption o : segment.get_options()) {
    text += separator;
    text += o == Balanced ? "BALANCED" : o == Keep ? "KEEP" : "CIRCULAR";
    separator = ", ";
  }
  text += " " + std::to_string(priority);
  separator = " ";
  for (const RegionPointer &r : regions) {
    text += separator + r->get_name();
    separator = ", ";
  }
  return text + ";";
}

std::vector<std::string> change_directives(const LinkScript &ls, const Change &c) {
  std::vector<std::string> out;
  switch (c.kind) {
  case Change::Grow: {
    const Region *r = find_region(ls, c.region);
    if (!r)
      break;
    // A subregion that outgrows its parent grows the parent first.
    if (const auto *sub = dynamic_cast<const SubRegion *>(r)) {
      const uint64_t new_end = uint64_t{r->get_end()} + c.units;
      const Region &master = *sub->get_master();
      if (new_end > master.get_end()) {
        Change parent = c;
        parent.region = master.get_name();
        parent.units = new_end - master.get_end();
        out = change_directives(ls, parent);
      }
    }
    out.push_back(region_directive(*r, c.units));
    break;
  }
  case Change::AddRegion: {
    SegmentPointer seg = find_segment(ls, c.segment);
    auto added = ls.regions.find(c.region);
    if (!seg || added == ls.regions.end())
      break;
    RegionList regions = seg->get_regions();
    regions.push_back(added->second);
    out.push_back(segment_directive(*seg, seg->get_priority(), regions));
    break;
  }
  case Change::Priority: {
    SegmentPointer seg = find_segment(ls, c.segment);
    if (seg)
      out.push_back(segment_directive(*seg, c.priority, seg->get_regions()));
    break;
  }
  }
  return out;
}

} // namespace vplan
