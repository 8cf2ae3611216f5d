// The packer behind pack_sections: the same choices, placements and
// messages as the plain packer in pack_sections.cpp, in about n log n instead of
// n squared times the number of regions.
//
// Why it can give the same answers:
// - whether a section could go into a candidate region is exactly "its size
//   is at most the biggest gap that the gap search finds for its alignment
//   in the region's range": the gap cache only ever answers as a fresh
//   search would (a cached yes comes from a range inside the query's,
//   searched for an alignment at least as large; a cached no needs the
//   same alignment and range), as long as the cache matches the placements.
//   So the number of compatible regions of a section is a count over
//   (range, alignment) pairs whose biggest gap a GapTree keeps at hand;
// - the packing order compares fixed keys (priority, balanced, alignment,
//   size) and that count, lexicographically: a strict weak order. The
//   plain packer's scan, which takes an element only when it is strictly
//   less than the choice so far, picks the first in the list among the
//   least; a heap keyed by the same keys and the list position (a strict
//   total order) picks the same one;
// - a placement changes the gaps only of the ranges over the region that
//   received it (the region itself, or the master of a subregion, with all
//   the subregions that share its placements). After each placement the
//   biggest gap of each such range and alignment is asked again, and the
//   sections whose size lies between the old and the new answer have their
//   count moved. Gaps mostly shrink, but not always: the gap search lets a
//   placement lying below a subregion's range restart its walk there, so a
//   first placement low in a master can widen a subregion's biggest gap.
//   Both directions are handled.
// It packs into copies of the regions' placed lists, each beside its tree,
// and hands them back to the regions when done: the model is asked nothing
// while the packing runs, and learns the result through one operation.
// Where the regions are in a state that the tree cannot mirror (entries out
// of order or overlapping, a cache that no longer matches the placements,
// a region that ends before it starts), the plain packer does the work.
#include "fast_packer.h"

#include "pack_unplaced.h"

#include "check.h"
#include "gap_tree.h"
#include "pack_policy.h"
#include "pack_order_heap.h"
#include "region.h"
#include "section.h"
#include "segment.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr size_t none = SIZE_MAX;

// A waiting section that lists a range among its candidates.
struct Candidate {
  uint32_t size;
  size_t item;
};

// One range of one region's placements that some candidate region asks
// about: a region's own bounds, or a subregion's bounds in its master.
struct View {
  size_t root;
  uint32_t from, to;
  // Per alignment index: the current biggest gap, and the candidates by
  // ascending size with how many of them still wait.
  std::vector<uint32_t> gaps;
  std::vector<std::vector<Candidate>> candidates;
  std::vector<size_t> waiting;
};

// A region that holds placements itself (not a subregion), with the copy
// of its placed list that the packer works on and hands back at the end.
struct Root {
  Region *region;
  GapTree tree;
  std::vector<size_t> views;
  PlacedSectionList placed;
  bool changed = false;
};

// A region as a segment names it.
struct Target {
  Region *region;
  size_t root;
  size_t view;
  // The subregions that record a placement made through this region, from
  // the one nearest the root outward.
  std::vector<Region *> chain;
  // Where space_used starts once clamped to every master's start; none
  // left when the clamping passes the end.
  uint32_t used_from;
  bool used_nothing;
};

struct SegmentInfo {
  std::vector<size_t> targets; // parallel to the segment's regions
};

struct Item {
  // Held from the start of packing, when the list is emptied, until the
  // section's turn: the list's nodes go first, so that the placements made
  // meanwhile (nodes of the same size) take their memory instead of more.
  SectionPointer section;
  uint32_t size;                 // the section's, kept here: read at every step
  Segment *segment;
  size_t segment_info;
  size_t alignment; // index
  int compatible = 0;
  bool waiting = true;
  bool touched = false;
};

class FastPacker {
public:
  FastPacker(SectionList &sections, const RegionPointer &overflow)
      : sections(sections), overflow(overflow), order(sections.size()) {}

  // False when the regions are in a state the trees cannot mirror.
  bool prepare();
  void run();

private:
  bool add_target(Region *region, size_t &index);
  bool add_root(Region *region, size_t &index);
  size_t add_view(size_t root, uint32_t from, uint32_t to);
  void number_in_packing_order();
  void touch(size_t i);
  bool place(const Target &target, const Item &item, uint32_t from, uint32_t to);
  bool pack(const Item &item);
  bool over_pack(const Item &item);
  uint32_t space_used(const Target &target) const;
  int32_t estimate(const Target &target) const;
  void refresh(size_t root);

  SectionList &sections;
  const RegionPointer &overflow;
  size_t overflow_target = none;

  std::vector<uint32_t> alignments;
  std::vector<Item> items;
  // Each item's fixed key, by list position, until the order has them.
  std::vector<PackKey> keys;
  std::vector<Root> roots;
  std::vector<View> views;
  std::vector<Target> targets;
  std::vector<SegmentInfo> segments;
  std::unordered_map<const Region *, size_t> root_index, target_index;
  std::unordered_map<const Segment *, size_t> segment_index;
  std::map<std::tuple<size_t, uint32_t, uint32_t>, size_t> view_index;
  PackOrderHeap order;
  std::vector<size_t> touched;
  size_t changed_root = none;
  // Placements each subregion records, in the order they were made.
  std::unordered_map<Region *, PlacedSectionList> recorded;
};

bool FastPacker::add_root(Region *region, size_t &index) {
  auto found = root_index.find(region);
  if (found != root_index.end()) {
    index = found->second;
    return true;
  }
  PlacedSectionList placed = region->placed();
  // The trees need the entries ordered and apart.
  uint64_t previous_end = 0;
  for (const PlacedSection &entry : placed) {
    if (entry.address < previous_end)
      return false;
    previous_end = uint64_t{entry.address} + entry.section->get_size();
  }
  // A cache that disagrees with a fresh search (a placed section changed
  // size) would give answers the trees cannot.
  if (!region->gap_cache_is_current())
    return false;
  Root root{region, GapTree(alignments), {}, std::move(placed)};
  size_t rank = 0;
  for (auto it = root.placed.begin(); it != root.placed.end(); ++it, ++rank)
    root.tree.insert(rank, it->address, it->section->get_size(), it);
  index = roots.size();
  root_index.emplace(region, index);
  roots.push_back(std::move(root));
  return true;
}

size_t FastPacker::add_view(size_t root, uint32_t from, uint32_t to) {
  auto [it, inserted] = view_index.emplace(std::make_tuple(root, from, to), views.size());
  if (inserted) {
    View view;
    view.root = root;
    view.from = from;
    view.to = to;
    view.gaps.assign(alignments.size(), 0);
    view.candidates.resize(alignments.size());
    view.waiting.assign(alignments.size(), 0);
    views.push_back(std::move(view));
    roots[root].views.push_back(it->second);
  }
  return it->second;
}

bool FastPacker::add_target(Region *region, size_t &index) {
  if (!region)
    return false;
  auto found = target_index.find(region);
  if (found != target_index.end()) {
    index = found->second;
    return true;
  }
  Target target;
  target.region = region;
  target.used_from = region->get_start();
  target.used_nothing = false;
  Region *holder = region;
  while (Region *master = holder->placement_master()) {
    Region *sub = holder;
    if (sub->get_start() > sub->get_end())
      return false;
    // A subregion's own list must be in order for the recorded placements
    // to be merged into it.
    const PlacedSectionList &own = sub->placed();
    if (!std::is_sorted(own.begin(), own.end(),
                        [](const PlacedSection &a, const PlacedSection &b) {
                          return a.address < b.address;
                        }))
      return false;
    target.chain.insert(target.chain.begin(), sub);
    holder = master;
    target.used_from = std::max(target.used_from, holder->get_start());
    if (target.used_from > region->get_end())
      target.used_nothing = true;
  }
  if (holder->get_start() > holder->get_end() || region->get_start() > region->get_end())
    return false;
  if (!add_root(holder, target.root))
    return false;
  target.view = add_view(target.root, region->get_start(), region->get_end());
  index = targets.size();
  target_index.emplace(region, index);
  targets.push_back(std::move(target));
  return true;
}

bool FastPacker::prepare() {
  // One walk over the sections themselves, which lie all over memory:
  // what packing needs of each is copied into its item (its alignment as
  // the power for now) and its key.
  items.reserve(sections.size());
  keys.reserve(sections.size());
  for (const SectionPointer &s : sections) {
    Item item;
    item.section = s;
    item.size = s->get_size();
    item.segment = s->get_segment().get();
    item.alignment = s->get_alignment();
    item.segment_info = none;
    alignments.push_back(s->get_alignment());
    keys.push_back(s->pack_key());
    items.push_back(item);
  }
  std::sort(alignments.begin(), alignments.end());
  alignments.erase(std::unique(alignments.begin(), alignments.end()), alignments.end());

  for (Item &item : items) {
    item.alignment = static_cast<size_t>(
        std::lower_bound(alignments.begin(), alignments.end(), item.alignment) -
        alignments.begin());
    if (item.segment) {
      auto [it, inserted] = segment_index.emplace(item.segment, segments.size());
      if (inserted) {
        SegmentInfo info;
        // The count of compatible regions must fit the order's key.
        if (item.segment->get_regions().size() >= PackOrderHeap::count_limit)
          return false;
        for (const RegionPointer &r : item.segment->get_regions()) {
          size_t target;
          if (!add_target(r.get(), target))
            return false;
          info.targets.push_back(target);
        }
        segments.push_back(std::move(info));
      }
      item.segment_info = it->second;
    }
  }
  if (overflow && !add_target(overflow.get(), overflow_target))
    return false;

  for (size_t i = 0; i < items.size(); ++i) {
    const Item &item = items[i];
    if (item.segment_info == none)
      continue;
    for (size_t t : segments[item.segment_info].targets) {
      View &view = views[targets[t].view];
      view.candidates[item.alignment].push_back(Candidate{item.size, i});
      ++view.waiting[item.alignment];
    }
  }
  for (View &view : views) {
    const GapTree &tree = roots[view.root].tree;
    for (size_t a = 0; a < alignments.size(); ++a) {
      std::vector<Candidate> &list = view.candidates[a];
      if (list.empty())
        continue;
      std::sort(list.begin(), list.end(), [](const Candidate &x, const Candidate &y) {
        return x.size < y.size;
      });
      view.gaps[a] = tree.biggest_gap(a, view.from, view.to);
      for (const Candidate &c : list) {
        if (c.size > view.gaps[a])
          break;
        ++items[c.item].compatible;
      }
    }
  }
  number_in_packing_order();
  return true;
}

// The items are chosen mostly in the order of their first keys (few
// counts ever change), so numbered in that order they are read one after
// the other, where the list order would send every choice to another
// place in memory. The list position stays the order's last key.
void FastPacker::number_in_packing_order() {
  struct Ranked {
    PackRank rank;
    uint32_t position;
  };
  const size_t n = items.size();
  std::vector<Ranked> ranked(n);
  for (size_t i = 0; i < n; ++i)
    ranked[i] = Ranked{pack_rank(keys[i], items[i].compatible), static_cast<uint32_t>(i)};
  std::sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
    return a.rank == b.rank ? a.position < b.position : a.rank < b.rank;
  });
  std::vector<uint32_t> number(n);
  std::vector<Item> numbered;
  numbered.reserve(n);
  for (size_t k = 0; k < n; ++k) {
    number[ranked[k].position] = static_cast<uint32_t>(k);
    numbered.push_back(std::move(items[ranked[k].position]));
  }
  items = std::move(numbered);
  for (View &view : views)
    for (std::vector<Candidate> &list : view.candidates)
      for (Candidate &c : list)
        c.item = number[c.item];
  for (size_t k = 0; k < n; ++k)
    order.push(k, ranked[k].position, keys[ranked[k].position], items[k].compatible);
  keys = std::vector<PackKey>();
}

void FastPacker::touch(size_t i) {
  Item &item = items[i];
  if (item.touched)
    return;
  item.touched = true;
  touched.push_back(i);
}

// After a placement in this root: every range over it may have a new
// biggest gap, and the sections whose size lies between the old and the
// new one change their count.
void FastPacker::refresh(size_t root) {
  const GapTree &tree = roots[root].tree;
  auto by_size = [](uint32_t size, const Candidate &c) { return size < c.size; };
  for (size_t v : roots[root].views) {
    View &view = views[v];
    for (size_t a = 0; a < alignments.size(); ++a) {
      if (view.waiting[a] == 0)
        continue;
      const uint32_t old_gap = view.gaps[a];
      const uint32_t new_gap = tree.biggest_gap(a, view.from, view.to);
      if (new_gap == old_gap)
        continue;
      view.gaps[a] = new_gap;
      const std::vector<Candidate> &list = view.candidates[a];
      const uint32_t low = std::min(old_gap, new_gap), high = std::max(old_gap, new_gap);
      const int delta = new_gap < old_gap ? -1 : 1;
      auto first = std::upper_bound(list.begin(), list.end(), low, by_size);
      auto last = std::upper_bound(first, list.end(), high, by_size);
      for (auto it = first; it != last; ++it) {
        if (!items[it->item].waiting)
          continue;
        touch(it->item);
        items[it->item].compatible += delta;
      }
    }
  }
  for (size_t i : touched) {
    items[i].touched = false;
    order.set_count(i, items[i].compatible);
  }
  touched.clear();
}

// Region::pack_in through `target`: first fit in its root within
// [from, to], recorded by every subregion on the way.
bool FastPacker::place(const Target &target, const Item &item, uint32_t from, uint32_t to) {
  Root &root = roots[target.root];
  const uint32_t size = item.size;
  std::optional<GapTree::Fit> fit = root.tree.first_fit(item.alignment, size, from, to);
  if (!fit)
    return false;
  const GapTree::Position before =
      fit->rank < root.tree.size() ? root.tree.position(fit->rank) : root.placed.end();
  const GapTree::Position where =
      root.placed.insert(before, PlacedSection{item.section, fit->address, from});
  root.changed = true;
  root.tree.insert(fit->rank, fit->address, size, where);
  for (Region *sub : target.chain)
    recorded[sub].push_back(PlacedSection{item.section, fit->address, from});
  changed_root = target.root;
  return true;
}

uint32_t FastPacker::space_used(const Target &target) const {
  if (target.used_nothing)
    return 0;
  return roots[target.root].tree.space_used_in(target.used_from, target.region->get_end());
}

int32_t FastPacker::estimate(const Target &target) const {
  if (!target.chain.empty())
    return subregion_free_space_estimate;
  const Region &r = *target.region;
  return estimate_free_space_after_relax(
      r.get_start(), r.get_end(), space_used(target),
      roots[target.root].tree.space_used_in(r.get_end(), 0xFFFFFFFF));
}

// The segment's strategies of the policy over the targets.
bool FastPacker::pack(const Item &item) {
  return pack_by_policy(
      item.segment->balanced(), segments[item.segment_info].targets,
      [&](size_t t) { return space_used(targets[t]); },
      [&](size_t t) {
        return place(targets[t], item, targets[t].region->get_start(),
                     targets[t].region->get_end());
      });
}

bool FastPacker::over_pack(const Item &item) {
  VLINK_ASSERT(item.section->is_code());
  return over_pack_by_policy(
      segments[item.segment_info].targets, [&](size_t t) { return estimate(targets[t]); },
      [&](size_t t) {
        const Target &target = targets[t];
        // Past the end, as Region::really_pack; a subregion stays within
        // its own.
        const uint32_t to = target.chain.empty() ? 0xFFFFFFFF : target.region->get_end();
        return place(target, item, target.region->get_start(), to);
      });
}

void FastPacker::run() {
  sections.clear();
  while (!order.empty()) {
    const size_t i = order.pop();
    Item &item = items[i];
    // Placing it copies the section's pointer (counting it up), long after
    // the section was last read: its memory is asked for now, so that the
    // search for its place hides the wait.
    __builtin_prefetch(item.section.get());
    item.waiting = false;
    if (item.segment_info != none)
      for (size_t t : segments[item.segment_info].targets)
        --views[targets[t].view].waiting[item.alignment];

    changed_root = none;
    bool placed = item.segment && pack(item);
    if (!placed && item.section->is_code()) {
      if (overflow)
        placed = place(targets[overflow_target], item, overflow->get_start(), overflow->get_end());
      else
        placed = item.segment && over_pack(item);
    }
    if (changed_root != none)
      refresh(changed_root);
    if (!placed)
      report_unplaced(*item.section);
    // While its memory is at hand.
    item.section.clr();
  }
  // The model takes the placements back: each root its list, each
  // subregion its own with the placements made through it merged in as one
  // pack_in each in their order would record them, after every entry of an
  // equal or lower address (merge keeps the earlier list's entries before
  // equal ones, and each list's own order).
  auto by_address = [](const PlacedSection &a, const PlacedSection &b) {
    return a.address < b.address;
  };
  for (Root &root : roots)
    if (root.changed)
      root.region->replace_placements(std::move(root.placed));
  for (auto &[sub, later] : recorded) {
    later.sort(by_address);
    PlacedSectionList own = sub->placed();
    own.merge(later, by_address);
    sub->replace_placements(std::move(own));
  }
}

} // namespace

bool pack_sections_fast(SectionList &sections, const RegionPointer &overflow) {
  FastPacker packer(sections, overflow);
  if (!packer.prepare())
    return false;
  packer.run();
  return true;
}
