#include "relax_trial.h"

#include "model_view.h"
#include "pack_sections.h"
#include "region.h"
#include "section.h"
#include "trial_relax.h"

#include <algorithm>

namespace vplan {

void repack_code_as_trial(LinkScript &linkscript) {
  SectionList code = take_out_code(linkscript, nullptr);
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
