// Placement of a whole list of sections in packing order: pack_sections,
// which hands the work to the fast packer (fast_packer.cpp), and the plain
// packer, which the fast one must match in every choice and which does the
// work where the fast one cannot.
#include "pack_sections.h"

#include "fast_packer.h"
#include "pack_unplaced.h"
#include "region.h"
#include "section.h"

#include <utility>

// Takes next the section that ranks first in the packing order; among
// equals the one nearest the front. The order is re-evaluated at every
// step, as it depends on how full the regions are.
void pack_sections_reference(SectionList &sections, RegionPointer overflow) {
  while (!sections.empty()) {
    auto chosen = sections.begin();
    for (auto it = std::next(chosen); it != sections.end(); ++it)
      if (**it < **chosen)
        chosen = it;
    SectionPointer s = *chosen;
    sections.erase(chosen);

    if (s->pack())
      continue;
    if (s->is_code()) {
      if (overflow ? overflow->pack(s) : s->over_pack())
        continue;
    }
    report_unplaced(*s);
  }
}

void pack_sections(SectionList &sections, RegionPointer overflow) {
  if (!pack_sections_fast(sections, overflow))
    pack_sections_reference(sections, std::move(overflow));
}
