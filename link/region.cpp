// Regions: first-fit placement, the biggest-gap cache, usage figures and
// overlay numbering.
#include "region.h"

#include "check.h"
#include "dumper.h"
#include "overlay.h"
#include "pack_policy.h"
#include "section.h"
#include "warn.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
constexpr unsigned max_overlays_per_region = 32;

// One past the last unit of a placed entry, in 64 bits so it never wraps.
uint64_t end_of(const PlacedSection &entry) {
  return uint64_t{entry.address} + entry.section->get_size();
}
} // namespace

const char *region_type_keyword(RegionType type) {
  switch (type) {
  case CodeRegion:
    return "CODE";
  case DataRegion:
    return "DATA";
  case NoLoadRegion:
    return "NOLOAD";
  }
  return "DATA";
}

std::string region_type_word(RegionType type) {
  // The keywords are capital ASCII letters only; no locale is consulted.
  std::string word = region_type_keyword(type);
  for (char &c : word)
    c = static_cast<char>(c - 'A' + 'a');
  return word;
}

bool Region::LowestAddressLessThan::operator()(const RegionPointer &a,
                                               const RegionPointer &b) const {
  return a->start < b->start;
}

Region::Region(const std::string &name, uint32_t start, uint32_t end, RegionType type)
    : name(name), type(type), start(type == CodeRegion ? start | codebit : start),
      end(type == CodeRegion ? end | codebit : end) {}

Region::~Region() = default;

bool Region::really_pack(const SectionPointer &s) {
  uint32_t address;
  return pack_in(s, start, 0xFFFFFFFF, address);
}

bool Region::pack(const SectionPointer &s) {
  uint32_t address;
  return pack_in(s, start, end, address);
}

bool Region::could_pack(const Section &s) const { return could_pack_in(s, start, end); }

// First fit: the lowest suitably aligned address in [from, to] at which the
// section overlaps nothing placed. Worked in 64 bits: a section that would
// run past 0xFFFFFFFF does not fit.
bool Region::pack_in(const SectionPointer &s, uint32_t from, uint32_t to, uint32_t &address) {
  VLINK_ASSERT(from <= to);
  const uint64_t size = s->get_size();
  uint64_t candidate = s->alignat64(from);
  auto it = sections.begin();
  for (; it != sections.end() && candidate <= to; ++it) {
    if (candidate + size <= it->address) // ends before this entry starts
      break;
    if (end_of(*it) > candidate)
      candidate = s->alignat64(end_of(*it));
  }
  // The last unit, candidate + size - 1, must lie within `to`; a section of
  // size 0 needs only its address there.
  if (candidate > to || candidate + size > uint64_t{to} + 1)
    return false;
  cache.clear();
  address = static_cast<uint32_t>(candidate);
  sections.insert(it, PlacedSection{s, address, from});
  return true;
}

bool Region::could_pack_in(const Section &s, uint32_t from, uint32_t to) const {
  VLINK_ASSERT(from <= to);
  const uint32_t a = s.get_alignment();
  const uint32_t z = s.get_size();
  for (const BiggestGapCacheEntry &e : cache) {
    if (e.alignment >= a && e.from >= from && e.to <= to && e.size >= z)
      return true;
    if (e.alignment == a && e.from == from && e.to == to && e.size < z)
      return false;
  }
  return z <= update_cache(s, from, to);
}

// The biggest gap for s within [from, to], remembered in the cache.
uint32_t Region::update_cache(const Section &s, uint32_t from, uint32_t to) const {
  VLINK_ASSERT(from <= to);
  const uint32_t result = biggest_gap(s.get_alignment(), from, to);
  cache.push_back(BiggestGapCacheEntry{s.get_alignment(), result, from, to});
  return result;
}

// A gap before an entry counts in full; the tail gap counts one unit less
// than there is (to - address), so a section that would exactly fill the
// tail is not reported as fitting.
uint32_t Region::biggest_gap(uint32_t alignment, uint32_t from, uint32_t to) const {
  VLINK_ASSERT(from <= to);
  uint64_t address = Section::align_up(from, alignment);
  uint64_t biggest = 0;
  for (const PlacedSection &entry : sections) {
    if (entry.address > to)
      break;
    if (entry.address > address && entry.address - address > biggest)
      biggest = entry.address - address;
    // Every entry moves the walk to its end, also one lying wholly below
    // the range: the packing order depends on the answers this gives, so
    // it is kept as it is even though it can overstate a subregion's room.
    address = Section::align_up(end_of(entry), alignment);
  }
  if (to >= address && to - address > biggest)
    biggest = to - address;
  return static_cast<uint32_t>(biggest);
}

bool Region::gap_cache_is_current() const {
  for (const BiggestGapCacheEntry &e : cache)
    if (e.from > e.to || biggest_gap(e.alignment, e.from, e.to) != e.size)
      return false;
  return true;
}

void Region::replace_placements(PlacedSectionList placements) {
  cache.clear();
  sections = std::move(placements);
}

Region *Region::placement_master() const { return nullptr; }

uint32_t Region::space_used() const { return space_used_in(start, end); }

uint32_t Region::space_used_in(uint32_t from, uint32_t to) const {
  VLINK_ASSERT(from <= to);
  VLINK_ASSERT(from >= start);
  uint64_t used = 0;
  for (const PlacedSection &entry : sections) {
    if (entry.address > to)
      break;
    const uint64_t first = std::max<uint64_t>(entry.address, from);
    const uint64_t last_plus_one = std::min<uint64_t>(end_of(entry), uint64_t{to} + 1);
    if (last_plus_one > first)
      used += last_plus_one - first;
  }
  return static_cast<uint32_t>(used);
}

int32_t Region::guesstimate_free_space_after_relax() const {
  return ::estimate_free_space_after_relax(start, end, space_used(),
                                         space_used_in(end, 0xFFFFFFFF));
}

SectionList Region::get_sections() const {
  SectionList result;
  for (const PlacedSection &entry : sections)
    result.push_back(entry.section);
  return result;
}

SectionList Region::clear() {
  SectionList result;
  for (PlacedSection &entry : sections)
    result.push_back(entry.section);
  sections.clear();
  cache.clear();
  return result;
}

bool Region::is_overlay() const { return false; }

FileToUsageMap Region::report_usage() const {
  FileToUsageMap usage;
  for (const PlacedSection &entry : sections) {
    std::string file = entry.section->get_filename_for_display();
    if (file.empty())
      file = "<no-object>";
    usage[file] += entry.section->get_size();
  }
  return usage;
}

uint32_t Region::next_overlay_mask() {
  const uint32_t n = next_overlay_id;
  if (n == max_overlays_per_region + 1)
    error("Too many overlays in region %s. The maximum is %lu per region.", name.c_str(),
          static_cast<unsigned long>(max_overlays_per_region));
  next_overlay_id = n + 1;
  return (n & 0x7F) << 24;
}

OverlayPointer Region::new_overlay(const std::string &overlay_name, unsigned bits) {
  overlaid = true;
  const uint32_t mask = next_overlay_mask();
  return OverlayPointer(new Overlay(overlay_name, start | mask, end | mask, type, bits));
}

int Region::phdr_flags(unsigned id) const {
  return (type == CodeRegion ? 1 : 0) | 6 | static_cast<int>((id << 8) & 0xFFFF);
}

void Region::dump(FILE *file) const {
  Dumper dumper(file, start);
  uint64_t address = start;
  // Free cells up to `target`, or the elision line when that is far (or
  // behind, after over-packing).
  auto advance_to = [&](uint64_t target) {
    if (target < address || target - address > 1024) {
      dumper.skip_to(target);
      address = target;
      return;
    }
    for (; address < target; ++address)
      dumper.cell('-');
  };
  unsigned k = 0;
  for (const PlacedSection &entry : sections) {
    advance_to(entry.address);
    const char letter = static_cast<char>('A' + k % 26);
    for (uint32_t i = 0; i < entry.section->get_size(); ++i)
      dumper.cell(letter);
    address = end_of(entry);
    ++k;
  }
  advance_to(uint64_t{end} + 1);
}

void Region::check() const {
  uint64_t address = start;
  for (auto it = sections.begin(); it != sections.end(); ++it) {
    const uint32_t power = it->section->get_alignment();
    const bool aligned = power >= 32 ? it->address == 0
                                     : (it->address & ((uint32_t{1} << power) - 1)) == 0;
    if (!aligned)
      check_failure("(it->address & ((1<<it->section->get_alignment()) - 1)) == 0", __FILE__,
                    __LINE__);
    VLINK_ASSERT(it->address >= address);
    address = end_of(*it);
  }
  if (address > uint64_t{end} + 1)
    check_failure("address <= end + 1", __FILE__, __LINE__);
}
