#include "plan_report.h"

#include "model_view.h"
#include "region.h"
#include "section.h"
#include "segment.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

namespace vplan {

const char *status_name(Unfit::Status status) {
  switch (status) {
  case Unfit::Unplaced:
    return "unplaced";
  case Unfit::OverPacked:
    return "over-packed";
  case Unfit::Overflow:
    return "overflow";
  }
  return "unplaced";
}

const char *kind_name(Change::Kind kind) {
  switch (kind) {
  case Change::Grow:
    return "grow";
  case Change::AddRegion:
    return "add-region";
  case Change::Priority:
    return "priority";
  }
  return "grow";
}

std::string section_key(const SectionRef &s) { return s.file + '\n' + s.name; }

namespace {

struct Placement {
  const Region *holder;
  uint32_t address;
};

struct Model {
  const LinkScript &linkscript;
  const Region *overflow;
  std::unordered_map<const Section *, Placement> placed;
  SectionSet unfit;
  // Alignment powers of the sections whose segment names each region.
  std::map<const Region *, std::set<uint32_t>> alignments;
};

RegionPlan region_plan(const Model &m, const Region &r) {
  RegionPlan p;
  p.name = r.get_name();
  p.kind = kind_of(r);
  p.type = region_type_word(r.get_type());
  p.parent = parent_name(m.linkscript.regions, r);
  p.window = r.is_overlaid();
  p.start = script_address(r, r.get_start());
  p.end = script_address(r, r.get_end());
  p.size = uint64_t{r.get_end()} - r.get_start() + 1;
  const SectionSet none;
  p.used = units_used(r, none);
  p.free = p.size > p.used ? p.size - p.used : 0;
  p.overrun = overrun(r);

  std::set<uint32_t> aligns;
  auto named = m.alignments.find(&r);
  if (named != m.alignments.end())
    aligns = named->second;
  std::map<const Segment *, uint64_t> by_segment;
  const Region &holder = placement_holder(r);
  for (const PlacedSection &ps : holder.placed()) {
    const uint64_t lo = ps.address;
    const uint64_t hi = lo + ps.section->get_size(); // one past
    if (lo > r.get_end())
      break;
    if (lo < r.get_start() && hi <= r.get_start())
      continue; // wholly below (a subregion's parent holds it)
    aligns.insert(ps.section->get_alignment());
    by_segment[ps.section->get_segment().get()] += units_within(ps, r.get_start(), r.get_end());
    p.sections.push_back(section_ref(holder, *ps.section, ps.address));
  }
  if (aligns.empty())
    aligns.insert(0);
  for (uint32_t a : aligns)
    p.holes.push_back(largest_hole(r, a, none));
  for (const auto &[seg, units] : by_segment)
    p.segments.push_back({seg ? seg->get_name() : "", units});
  // Most units first; equals by name.
  std::sort(p.segments.begin(), p.segments.end(), [](const SegmentUse &a, const SegmentUse &b) {
    return a.units != b.units ? a.units > b.units : a.name < b.name;
  });
  return p;
}

// Each region followed by its subregions and overlays, depth first; the
// top level and each family in name order.
void add_family(const Model &m, const std::multimap<std::string, const Region *> &children,
                const Region &r, std::vector<RegionPlan> &out) {
  out.push_back(region_plan(m, r));
  auto [first, last] = children.equal_range(r.get_name());
  std::vector<const Region *> kids;
  for (auto it = first; it != last; ++it)
    kids.push_back(it->second);
  // Overlays by their number, after the subregions.
  std::stable_sort(kids.begin(), kids.end(), [](const Region *a, const Region *b) {
    if (a->is_overlay() != b->is_overlay())
      return !a->is_overlay();
    return a->is_overlay() && a->get_start() < b->get_start();
  });
  for (const Region *kid : kids)
    add_family(m, children, *kid, out);
}

Unfit describe_unfit(const Model &m, const Section &s) {
  Unfit u;
  u.section = unplaced_ref(s);
  auto found = m.placed.find(&s);
  if (found == m.placed.end()) {
    u.status = Unfit::Unplaced;
  } else {
    u.section = section_ref(*found->second.holder, s, found->second.address);
    u.status = found->second.holder == m.overflow ? Unfit::Overflow : Unfit::OverPacked;
    if (u.status == Unfit::OverPacked)
      u.region = found->second.holder->get_name();
  }
  if (!s.get_segment())
    return u;
  for (const RegionPointer &r : s.get_segment()->get_regions()) {
    Candidate c;
    c.region = r->get_name();
    const uint64_t size = uint64_t{r->get_end()} - r->get_start() + 1;
    const uint64_t used = units_used(*r, m.unfit);
    c.free = size > used ? size - used : 0;
    c.hole = largest_hole(*r, s.get_alignment(), m.unfit);
    u.candidates.push_back(c);
  }
  return u;
}

void find_placements(Model &m, const RegionPointer &overflow, size_t sections) {
  m.placed.reserve(sections);
  for (const auto &[name, r] : m.linkscript.regions)
    if (!is_subregion(*r))
      for (const PlacedSection &ps : r->placed())
        m.placed[ps.section.get()] = {r.get(), ps.address};
  if (overflow)
    for (const PlacedSection &ps : overflow->placed())
      m.placed[ps.section.get()] = {overflow.get(), ps.address};
}

// Placed, not waiting for relaxation, and inside the region that holds it.
bool fits(const Model &m, const Section &s) {
  auto found = m.placed.find(&s);
  return found != m.placed.end() && found->second.holder != m.overflow &&
         uint64_t{found->second.address} + s.get_size() <=
             uint64_t{found->second.holder->get_end()} + 1;
}

} // namespace

std::set<std::string> unfit_keys(const LinkScript &linkscript, const SectionList &sections,
                                 const RegionPointer &overflow) {
  Model m{linkscript, overflow.get(), {}, {}, {}};
  find_placements(m, overflow, sections.size());
  std::set<std::string> keys;
  for (const SectionPointer &s : sections)
    if (!fits(m, *s))
      keys.insert(section_key(unplaced_ref(*s)));
  return keys;
}

Plan describe_plan(const LinkScript &linkscript, const SectionList &sections,
                   const RegionPointer &overflow, bool relax) {
  Model m{linkscript, overflow.get(), {}, {}, {}};
  find_placements(m, overflow, sections.size());
  std::vector<const Section *> unfit_order;
  std::map<const Segment *, std::set<uint32_t>> by_segment;
  for (const SectionPointer &s : sections) {
    if (s->get_segment())
      by_segment[s->get_segment().get()].insert(s->get_alignment());
    if (!fits(m, *s)) {
      m.unfit.insert(s.get());
      unfit_order.push_back(s.get());
    }
  }
  for (const auto &[seg, aligns] : by_segment)
    for (const RegionPointer &r : seg->get_regions())
      m.alignments[r.get()].insert(aligns.begin(), aligns.end());

  Plan plan;
  plan.relax = relax;
  std::multimap<std::string, const Region *> children;
  for (const auto &[name, r] : linkscript.regions) {
    if (r.get() == m.overflow)
      continue;
    std::string parent = parent_name(linkscript.regions, *r);
    if (!parent.empty())
      children.emplace(parent, r.get());
  }
  for (const auto &[name, r] : linkscript.regions) {
    if (r.get() == m.overflow || !parent_name(linkscript.regions, *r).empty())
      continue;
    add_family(m, children, *r, plan.regions);
  }
  for (const Section *s : unfit_order)
    plan.unfit.push_back(describe_unfit(m, *s));
  return plan;
}

} // namespace vplan
