// Sections: ids, alignment, the packing order and placement by segment.
#include "section.h"

#include "check.h"
#include "pack_policy.h"
#include "segment.h"

#include <cmath>

uint32_t Section::next_id = 0;

bool Section::Id_is::operator()(const SectionPointer &s) const { return s && s->get_id() == id; }

Section::Section(const std::string &name, uint32_t size, uint32_t alignment)
    : id(next_id++), name(name), size(size), alignment(alignment) {}

Section::~Section() = default;

std::string Section::get_filename_for_display() const { return std::string(); }

uint64_t Section::align_up(uint64_t from, uint32_t power) {
  // Any power of 40 or more leaves only address 0 inside the 32-bit space,
  // as 40 does; capping keeps the shift defined.
  const unsigned capped = power < 40 ? power : 40;
  const uint64_t mask = (uint64_t{1} << capped) - 1;
  return (from + mask) & ~mask;
}

uint64_t Section::alignat64(uint64_t from) const { return align_up(from, alignment); }

uint32_t Section::alignat(uint32_t from) const { return static_cast<uint32_t>(alignat64(from)); }

void Section::set_segment(const SegmentPointer &s) {
  segment = s;
  set_alignment();
}

void Section::set_alignment() {
  if (!segment || !segment->circular() || size == 0)
    return;
  const auto power = static_cast<uint32_t>(std::ceil(std::log2(static_cast<double>(size))));
  if (power > alignment)
    alignment = power;
}

PackKey Section::pack_key() const {
  if (!segment)
    return PackKey{true, 0, false, 0, 0};
  return PackKey{false, segment->get_priority(), segment->balanced(), alignment, size};
}

// The order of the placement policy; the counts of compatible regions are
// asked of the regions only when the rest of the order ties.
bool Section::operator<(const Section &other) const {
  return pack_before(
      pack_key(), [&] { return segment->n_compatible_regions(*this); }, other.pack_key(),
      [&] { return other.segment->n_compatible_regions(other); });
}

bool Section::pack() {
  if (!segment)
    return false;
  VLINK_ASSERT(count > 0);
  return segment->pack(SectionPointer(this));
}

bool Section::over_pack() {
  if (!segment)
    return false;
  VLINK_ASSERT(count > 0);
  return segment->over_pack(SectionPointer(this));
}
