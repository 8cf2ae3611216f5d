#ifndef VLINK_TOOLS_VPLAN_MODEL_VIEW_H
#define VLINK_TOOLS_VPLAN_MODEL_VIEW_H

// Reading vlink's memory model the way the user wrote it: which region a
// subregion belongs to and which window an overlay lies in (the model
// keeps neither as a name), addresses without the code bit and overlay
// number, the largest hole at an alignment and what lies beside it.

#include "plan.h"
#include "region.h"

#include <cstdint>
#include <set>
#include <string>

class Section;

namespace vplan {

// Bits 24 to 30 of an overlay's addresses: its number in its window.
constexpr uint32_t overlay_bits = 0x7F000000u;

// The region whose placed list holds r's placements (r itself for a plain
// region or an overlay; the outermost parent for a subregion).
const Region &placement_holder(const Region &r);
bool is_subregion(const Region &r);
// A subregion's parent, an overlay's window (the region at the same
// addresses that overlays were made from); "" for a plain region.
std::string parent_name(const RegionMap &regions, const Region &r);
const char *kind_of(const Region &r);

// An address of the model as the link script writes it.
uint64_t script_address(const Region &r, uint64_t address);

SectionRef section_ref(const Region &holder, const Section &s, uint64_t address);
SectionRef unplaced_ref(const Section &s);

// Sections the hole search and the use figures leave out (those that do
// not fit, whose placement past a region's end is no answer).
using SectionSet = std::set<const Section *>;

// The largest run of free units within [r.start, r.end] at which a section
// of 2**alignment could start, the lowest of equal runs; `skip` sections
// count as free.
Hole largest_hole(const Region &r, uint32_t alignment, const SectionSet &skip);
// Units of placed sections (`skip` left out) within r's bounds.
uint64_t units_used(const Region &r, const SectionSet &skip);
// Units over-packed code runs past r's end.
uint64_t overrun(const Region &r);

// The units of a placed section that lie within [from, to] (0: none).
uint64_t units_within(const PlacedSection &p, uint64_t from, uint64_t to);

} // namespace vplan

#endif
