#include "relax_trial.h"

#include "model_view.h"
#include "pack_sections.h"
#include "region.h"
#include "section.h"

#include <algorithm>

namespace vplan {

void repack_code_as_trial(LinkScript &linkscript, const RegionPointer &overflow) {
  SectionList code;
  for (const auto &[name, region] : linkscript.regions)
    if (region->is_code())
      code.splice(code.end(), region->clear());
  if (overflow && linkscript.regions.find(overflow->get_name()) == linkscript.regions.end())
    code.splice(code.end(), overflow->clear());
  // The trial reads the relaxed sizes back by section id, and packs the
  // sections in that order.
  code.sort([](const SectionPointer &a, const SectionPointer &b) {
    return a->get_id() < b->get_id();
  });
  pack_sections(code, RegionPointer());
}

std::vector<RelaxSaving> relax_savings(const LinkScript &linkscript) {
  std::vector<RelaxSaving> out;
  for (const auto &[name, region] : linkscript.regions)
    if (region->is_code())
      if (uint64_t units = overrun(*region))
        out.push_back({name, units});
  std::stable_sort(out.begin(), out.end(),
                   [](const RelaxSaving &a, const RelaxSaving &b) { return a.units > b.units; });
  return out;
}

} // namespace vplan
