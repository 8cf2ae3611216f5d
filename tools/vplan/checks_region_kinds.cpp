// Code placed in a DATA or NOLOAD region, data placed in a CODE region.
//
// vlink places a section wherever its segment's region list says, whatever
// the region's kind, and vld links it there without a word: code ends up
// in data memory (where it cannot run) or data in program memory. The
// check reads the placements of every region that holds its own (a
// subregion's go to its parent) and reports one finding per segment and
// region, at the segment's directive, with the first section as example.
#include "check_input.h"
#include "check_support.h"
#include "model_view.h"

#include "region.h"
#include "section.h"
#include "segment.h"

#include <map>
#include <utility>

namespace vplan {

namespace {

struct Misplaced {
  const Segment *segment = nullptr;
  const Region *region = nullptr;
  const Section *first = nullptr;
  size_t count = 0;
};

bool misplaced(const Section &section, const Region &region) {
  return section.is_code() ? !region.is_code() : region.is_code();
}

Finding finding_for(const Misplaced &m) {
  const bool code = m.first->is_code();
  const std::string segment = m.segment ? m.segment->get_name() : std::string("?");
  const std::string region = m.region->get_name();
  Finding f;
  f.kind = code ? "code-in-data-region" : "data-in-code-region";
  if (m.segment)
    f.where = position_of(m.segment->declared_at);
  f.message = "segment '" + segment + "' places " + (code ? "code" : "data") + " in " +
              region_type_keyword(m.region->get_type()) + " region '" + region + "': section " +
              describe_section(*m.first);
  if (m.count > 1)
    f.message += " and " + std::to_string(m.count - 1) + " more";
  if (code)
    f.advice = "List only CODE regions for segment '" + segment +
               "', or give the code sections a segment of their own: code in data memory "
               "cannot run.";
  else
    f.advice = "List only DATA or NOLOAD regions for segment '" + segment +
               "', or give the data sections a segment of their own: data placed in "
               "program memory is not where the code reads it.";
  return f;
}

} // namespace

void check_region_kinds(const CheckInput &input, Findings &out) {
  // Keyed by segment and region name, so the findings come in that order.
  std::map<std::pair<std::string, std::string>, Misplaced> found;
  for (const auto &[name, region] : input.linkscript.regions) {
    if (region->placement_master())
      continue;
    for (const PlacedSection &placed : region->placed()) {
      const Section &section = *placed.section;
      if (!misplaced(section, *region))
        continue;
      const Segment *segment = section.get_segment().get();
      Misplaced &m = found[{segment ? segment->get_name() : std::string(), name}];
      if (!m.first) {
        m.segment = segment;
        m.region = region.get();
        m.first = &section;
      }
      ++m.count;
    }
  }
  for (const auto &[key, m] : found)
    out.push_back(finding_for(m));
}

} // namespace vplan
