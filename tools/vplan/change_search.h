#ifndef VLINK_TOOLS_VPLAN_CHANGE_SEARCH_H
#define VLINK_TOOLS_VPLAN_CHANGE_SEARCH_H

// The smallest changes that make a section fit, found by trying them: each
// candidate change is made on a fresh model and the whole link is packed
// again by vlink's own packer (a trial), so an answer is never an estimate.
// Three kinds are tried for every section that does not fit:
// - growing each of its candidate regions: the smallest growth found by
//   doubling, then bisecting, with the answer itself packed;
// - adding another region of the same kind to its segment's list (last),
//   where the region's largest hole could take it;
// - giving its segment a priority just ahead of the sections that take
//   the room in its candidate regions (the nearest such priority first).
// A change counts when the section then fits and no section that fitted
// before stops fitting; whether the whole link then fits is recorded with
// it. When none makes the whole link fit, growths of candidate regions are
// added one section at a time until it does: changes that together fit.
// Packing is a heuristic, so a larger growth need not fit when a
// smaller one does: the growth reported is one that was packed and fits.

#include "linkscript.h"
#include "plan.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace vplan {

struct TrialResult {
  bool ran = false;            // the link reached packing
  std::set<std::string> unfit; // section_key of every section that does not fit
};

using Trial = std::function<TrialResult(const std::vector<Change> &changes)>;

struct SearchLimits {
  int trials = 400;          // trial runs for the whole search (--max-trials)
  int regions_to_add = 3;    // AddRegion answers per section
};

// Fills plan.unfit[i].changes, plan.together when no single change makes
// the whole link fit, and plan.trials and plan.search_stopped.
// `linkscript` is the model the plan was made from (its regions and
// segments name the candidates); `trial` packs the link with changes made.
// The search stops once `limits.trials` is spent.
void find_changes(const LinkScript &linkscript, Plan &plan, const Trial &trial,
                 const SearchLimits &limits = SearchLimits());

} // namespace vplan

#endif
