#include "overflow_region.h"

#include "region.h"
#include "section.h"
#include "warn.h"

RegionPointer add_overflow_region(RegionMap &regions, RegionList &detached) {
  auto declared = regions.find(overflow_region_name);
  if (declared != regions.end()) {
    error("__Overflow__ is a reserved region name.");
    // Packing still runs, into the region the segments name.
    detached.push_back(declared->second);
  }
  RegionPointer overflow(new Region(overflow_region_name, 0x40000000, 0x7fffffff, CodeRegion));
  regions[overflow_region_name] = overflow;
  return overflow;
}

void remove_overflow_region(RegionMap &regions, const RegionPointer &overflow) {
  if (!overflow->get_sections().empty())
    error("Internal Error: internal __Overflow__ section still contains sections!");
  regions.erase(overflow_region_name);
}
