// Subregions: placements are made in the parent and recorded here too.
#include "subregion.h"

#include "overlay.h"
#include "pack_policy.h"
#include "section.h"
#include "warn.h"

#include <algorithm>
#include <climits>

SubRegion::SubRegion(const RegionPointer &master, const std::string &name, uint32_t start,
                     uint32_t end)
    : Region(name, start, end, master->get_type()), master(master) {
  if (this->start < master->get_start())
    error("Subregion %s starts before parent region %s", name.c_str(),
          master->get_name().c_str());
  if (this->end > master->get_end())
    error("Subregion %s ends after parent region %s", name.c_str(), master->get_name().c_str());
}

SubRegion::~SubRegion() = default;

// Never past its own end: a subregion does not over-pack.
bool SubRegion::really_pack(const SectionPointer &s) { return pack(s); }

bool SubRegion::pack_in(const SectionPointer &s, uint32_t from, uint32_t to, uint32_t &address) {
  if (!master->pack_in(s, from, to, address))
    return false;
  auto it = std::find_if(sections.begin(), sections.end(),
                         [&](const PlacedSection &entry) { return entry.address > address; });
  sections.insert(it, PlacedSection{s, address, from});
  return true;
}

Region *SubRegion::placement_master() const { return master.get(); }

bool SubRegion::could_pack_in(const Section &s, uint32_t from, uint32_t to) const {
  return master->could_pack_in(s, from, to);
}

OverlayPointer SubRegion::new_overlay(const std::string &, unsigned) {
  error("An overlay cannot be created in a sub-region.");
  return OverlayPointer();
}

SectionList SubRegion::get_sections() const { return SectionList(); }

SectionList SubRegion::clear() {
  sections.clear();
  return SectionList();
}

// Tried last by over-packing.
int32_t SubRegion::guesstimate_free_space_after_relax() const {
  return subregion_free_space_estimate;
}

// The master's placements within the range. A subregion reaching below its
// master (already reported) asks only about the master's part.
uint32_t SubRegion::space_used_in(uint32_t from, uint32_t to) const {
  const uint32_t clamped = std::max(from, master->get_start());
  if (clamped > to)
    return 0;
  return master->space_used_in(clamped, to);
}

FileToUsageMap SubRegion::report_usage() const { return FileToUsageMap(); }

void SubRegion::dump(FILE *) const {}
