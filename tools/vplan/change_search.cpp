#include "change_search.h"

#include "model_edit.h"
#include "model_view.h"
#include "overflow_region.h"
#include "plan_report.h"
#include "segment.h"

#include <algorithm>
#include <map>

namespace vplan {

namespace {

// One key per change set, so that a change tried for one section is not
// packed again for the next.
std::string change_key(const std::vector<Change> &changes) {
  std::string key;
  for (const Change &c : changes)
    key += std::string(kind_name(c.kind)) + ' ' + c.region + ' ' + c.segment + ' ' +
           std::to_string(c.units) + ' ' + std::to_string(c.priority) + ';';
  return key;
}

class Search {
public:
  Search(const LinkScript &ls, const Plan &plan, const Trial &trial, const SearchLimits &limits)
      : ls(ls), plan(plan), trial(trial), limits(limits) {
    for (const Unfit &u : plan.unfit)
      baseline.insert(section_key(u.section));
  }

  void run(Unfit &u) {
    grow_candidates(u);
    add_regions(u);
    raise_priority(u);
  }

  // When no one change makes the whole link fit: growths of the candidate
  // regions, one section at a time in packing order, each the smallest of
  // its candidates' that makes that section fit with the growths before
  // it, until every section fits.
  std::vector<Change> together() {
    for (const Unfit &u : plan.unfit)
      for (const Change &c : u.changes)
        if (c.link_fits)
          return {};
    std::map<std::string, uint64_t> growth;
    auto changes_of = [](const std::map<std::string, uint64_t> &g) {
      std::vector<Change> out;
      for (const auto &[region, units] : g) {
        Change c;
        c.kind = Change::Grow;
        c.region = region;
        c.units = units;
        out.push_back(c);
      }
      return out;
    };
    std::set<std::string> now = baseline;
    for (size_t round = 0; round < 2 * plan.unfit.size() && !now.empty(); ++round) {
      const Unfit *next = nullptr;
      for (const Unfit &u : plan.unfit)
        if (now.count(section_key(u.section))) {
          next = &u;
          break;
        }
      if (!next)
        return {};
      // The candidate that needs the least.
      std::string best;
      uint64_t best_units = 0;
      for (const Candidate &cand : next->candidates) {
        const std::string target = growth_target(ls, cand.region);
        const uint64_t already = growth.count(target) ? growth[target] : 0;
        auto good = [&](const Change &c) {
          auto g = growth;
          g[target] = already + c.units;
          return judge(packed_with(changes_of(g)), *next, now).ok;
        };
        const uint64_t hole = cand.hole.exists ? cand.hole.size : 0;
        const uint64_t first = next->section.size > hole ? next->section.size - hole : 1;
        const uint64_t units = smallest_growth(target, first, good, already);
        if (units && (best.empty() || units < best_units)) {
          best = target;
          best_units = units;
        }
      }
      if (best.empty())
        return {};
      growth[best] += best_units;
      const TrialResult &r = packed_with(changes_of(growth));
      if (!r.ran)
        return {};
      now = r.unfit;
    }
    if (!now.empty())
      return {};
    std::vector<Change> out;
    for (const Change &c : changes_of(growth))
      out.push_back(finished(c, true));
    // Made in turn, as the trial made them: one's directives may follow
    // from another's (a subregion that outgrew its parent).
    set_directives_in_turn(ls, out);
    return out;
  }

  int trials_made() const { return made; }
  bool ran_out() const { return stopped; }

private:
  struct Outcome {
    bool ok = false;   // the section fits, nothing that fitted stops fitting
    bool fits = false; // every section fits
  };

  // One trial per distinct set of changes.
  const TrialResult &packed_with(const std::vector<Change> &changes) {
    static const TrialResult not_run;
    const std::string key = change_key(changes);
    auto cached = results.find(key);
    if (cached == results.end()) {
      if (made >= limits.trials) {
        stopped = true;
        return not_run;
      }
      ++made;
      cached = results.emplace(key, trial(changes)).first;
    }
    return cached->second;
  }

  // u fits and nothing outside `before` stops fitting.
  static Outcome judge(const TrialResult &r, const Unfit &u, const std::set<std::string> &before) {
    Outcome o;
    if (!r.ran)
      return o;
    o.fits = r.unfit.empty();
    o.ok = !r.unfit.count(section_key(u.section)) &&
           std::includes(before.begin(), before.end(), r.unfit.begin(), r.unfit.end());
    return o;
  }

  Outcome test(const Unfit &u, const Change &c) { return judge(packed_with({c}), u, baseline); }

  Change finished(Change c, bool fits) {
    c.directives = change_directives(ls, c);
    if (c.kind == Change::Grow)
      c.overlaps = regions_overlapped(ls, c.region, c.units);
    c.link_fits = fits;
    return c;
  }

  // The smallest growth of `target` for which `good` holds, or 0.
  // The smallest growth of `target` for which `good` holds, or 0; `already`
  // units of growth are spoken for.
  template <class Good> uint64_t smallest_growth(const std::string &target, uint64_t first,
                                                 const Good &good, uint64_t already = 0) {
    const uint64_t most = max_growth(ls, target);
    const uint64_t cap = most > already ? most - already : 0;
    if (cap == 0)
      return 0;
    Change c;
    c.kind = Change::Grow;
    c.region = target;
    uint64_t lo = 0; // known not to do
    uint64_t hi = std::min(std::max<uint64_t>(first, 1), cap);
    for (;;) {
      c.units = hi;
      if (good(c))
        break;
      if (hi == cap || stopped)
        return 0;
      lo = hi;
      hi = std::min(cap, hi * 2);
    }
    while (hi - lo > 1) {
      c.units = lo + (hi - lo) / 2;
      if (good(c))
        hi = c.units;
      else
        lo = c.units;
    }
    return hi;
  }

  void grow_candidates(Unfit &u) {
    std::set<std::string> tried;
    for (const Candidate &cand : u.candidates) {
      const std::string target = growth_target(ls, cand.region);
      if (!tried.insert(target).second)
        continue;
      // At least what the largest hole lacks.
      const uint64_t hole = cand.hole.exists ? cand.hole.size : 0;
      const uint64_t first = u.section.size > hole ? u.section.size - hole : 1;
      auto section_fits = [&](const Change &c) { return test(u, c).ok; };
      uint64_t units = smallest_growth(target, first, section_fits);
      if (units == 0)
        continue;
      Change c;
      c.kind = Change::Grow;
      c.region = target;
      c.units = units;
      const bool fits = test(u, c).fits;
      u.changes.push_back(finished(c, fits));
      if (fits || baseline.size() == 1)
        continue;
      // What the whole link needs of this region, when more.
      auto link_fits = [&](const Change &t) { return test(u, t).fits; };
      uint64_t whole = smallest_growth(target, units * 2, link_fits);
      if (whole > units) {
        c.units = whole;
        u.changes.push_back(finished(c, true));
      }
    }
  }

  SegmentPointer segment_of(const std::string &name) const {
    if (ls.overlayInfoSegment && ls.overlayInfoSegment->get_name() == name)
      return SegmentPointer(ls.overlayInfoSegment.get());
    auto it = ls.segments.find(name);
    return it == ls.segments.end() ? SegmentPointer() : it->second;
  }

  void add_regions(Unfit &u) {
    SegmentPointer seg = segment_of(u.section.segment);
    if (!seg)
      return;
    std::set<const Region *> listed;
    for (const RegionPointer &r : seg->get_regions())
      listed.insert(r.get());
    const Region *first = seg->get_regions().empty() ? nullptr : seg->get_regions()[0].get();
    const bool code = first ? first->is_code() : u.section.code;
    int found = 0;
    for (const auto &[name, r] : ls.regions) {
      if (found >= limits.regions_to_add)
        break;
      if (listed.count(r.get()) || r->is_overlaid() || name == overflow_region_name)
        continue;
      // The same kind of memory as the segment's own regions: an overlay
      // only where the segment's code is overlaid already, since code in
      // an overlay is not always there.
      if (first ? r->get_type() != first->get_type() || r->is_overlay() != first->is_overlay()
                : r->is_code() != code || r->is_overlay())
        continue;
      const Hole hole = largest_hole(*r, u.section.alignment, SectionSet());
      if (!hole.exists || hole.size < u.section.size)
        continue;
      Change c;
      c.kind = Change::AddRegion;
      c.segment = seg->get_name();
      c.region = name;
      const Outcome o = test(u, c);
      if (!o.ok)
        continue;
      u.changes.push_back(finished(c, o.fits));
      ++found;
    }
  }

  // The sections that take the room in u's candidate regions, packed
  // before it: of a priority no larger than its own.
  std::vector<SectionRef> blockers(const Unfit &u, uint32_t priority) const {
    std::vector<SectionRef> out;
    std::set<std::string> seen;
    for (const Candidate &cand : u.candidates)
      for (const RegionPlan &rp : plan.regions) {
        if (rp.name != cand.region)
          continue;
        for (const SectionRef &s : rp.sections) {
          SegmentPointer seg = segment_of(s.segment);
          if (!seg || seg->get_priority() > priority || s.segment == u.section.segment)
            continue;
          if (seen.insert(section_key(s)).second)
            out.push_back(s);
        }
      }
    return out;
  }

  void raise_priority(Unfit &u) {
    SegmentPointer seg = segment_of(u.section.segment);
    if (!seg || seg->get_priority() == 0)
      return;
    const uint32_t own = seg->get_priority();
    const std::vector<SectionRef> blocking = blockers(u, own);
    // New priorities to try, nearest the segment's own first: equal to a
    // blocker's (ties go by the other packing criteria), then just below.
    std::set<uint32_t, std::greater<uint32_t>> tries;
    for (const SectionRef &s : blocking) {
      const uint32_t q = segment_of(s.segment)->get_priority();
      if (q < own)
        tries.insert(q);
      if (q > 0)
        tries.insert(q - 1);
    }
    for (uint32_t p : tries) {
      Change c;
      c.kind = Change::Priority;
      c.segment = seg->get_name();
      c.priority = p;
      const Outcome o = test(u, c);
      if (!o.ok)
        continue;
      for (const SectionRef &s : blocking)
        if (segment_of(s.segment)->get_priority() >= p)
          c.blockers.push_back(s);
      u.changes.push_back(finished(c, o.fits));
      return;
    }
  }

  const LinkScript &ls;
  const Plan &plan;
  const Trial &trial;
  const SearchLimits &limits;
  std::set<std::string> baseline;
  std::map<std::string, TrialResult> results;
  int made = 0;
  bool stopped = false;
};

} // namespace

void find_changes(const LinkScript &linkscript, Plan &plan, const Trial &trial,
                  const SearchLimits &limits) {
  Search search(linkscript, plan, trial, limits);
  for (Unfit &u : plan.unfit)
    search.run(u);
  if (plan.unfit.size() > 1)
    plan.together = search.together();
  plan.trials = search.trials_made();
  plan.search_stopped = search.ran_out();
}

} // namespace vplan
