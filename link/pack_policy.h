#ifndef VLINK_LINK_PACK_POLICY_H
#define VLINK_LINK_PACK_POLICY_H

// The placement policy, written once: which section is packed next (the
// packing order) and in which order a segment tries its candidate regions
// (declared order, least used first when balanced, most room expected
// after relaxation first when over-packing).
//
// Two packers apply it over data structures of their own: the model
// (Section, Segment and Region, used by the plain packer in
// pack_sections.cpp) and the fast packer (fast_packer.cpp, over gap trees
// and a heap). So a candidate here is whatever the caller's packer calls a
// region, and the questions the policy asks of it (how much is used, how
// much room relaxation may leave, does the section go in) are functions
// the caller passes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// The parts of a section's packing order that do not change while it
// waits; the count of regions it could currently go into is the one part
// that does, and it is asked for separately.
struct PackKey {
  bool no_segment;
  uint32_t priority;
  bool balanced;
  uint32_t alignment;
  uint32_t size;
};

// The packing order as two words compared high first: higher priority
// (smaller number) first; unbalanced before balanced; the most constrained
// (fewest regions it fits in now) first; then larger alignment and larger
// size first. A section without a segment, which can never be placed, comes
// after all others, and those are equal among themselves.
struct PackRank {
  uint64_t high; // no segment, priority, balanced, count
  uint64_t low;  // alignment and size, both inverted

  // Where the count goes in `high`; counts must stay below the limit.
  static constexpr int count_limit = 1 << 30;
  static constexpr uint64_t count_mask = (uint64_t{1} << 30) - 1;

  bool operator<(const PackRank &o) const {
    return high != o.high ? high < o.high : low < o.low;
  }
  bool operator==(const PackRank &o) const = default;
};

inline PackRank pack_rank(const PackKey &key, int compatible) {
  if (key.no_segment)
    return PackRank{uint64_t{1} << 63, 0};
  return PackRank{uint64_t{key.priority} << 31 | uint64_t{key.balanced} << 30 |
                      (static_cast<uint64_t>(compatible) & PackRank::count_mask),
                  uint64_t{~key.alignment} << 32 | uint64_t{~key.size}};
}

// The same rank with another count of compatible regions (a section
// without a segment has no count in its rank).
inline PackRank pack_rank_with_count(PackRank rank, int compatible) {
  if (rank.high >> 63)
    return rank;
  rank.high = (rank.high & ~PackRank::count_mask) | static_cast<uint64_t>(compatible);
  return rank;
}

// Whether a is packed before b. The counts are costly (each asks every
// candidate region), and they matter only when priority and balance tie,
// so they are asked for only then.
template <typename CountA, typename CountB>
bool pack_before(const PackKey &a, CountA count_a, const PackKey &b, CountB count_b) {
  const PackRank ra = pack_rank(a, 0), rb = pack_rank(b, 0);
  if (ra.high != rb.high || a.no_segment)
    return ra < rb;
  return pack_rank_with_count(ra, count_a()) < pack_rank_with_count(rb, count_b());
}

// Order (key, candidate) pairs by their keys only.
struct Pair1stLessThan {
  template <typename K, typename V>
  bool operator()(const std::pair<K, V> &a, const std::pair<K, V> &b) const {
    return a.first < b.first;
  }
};
struct Pair1stGreaterThan {
  template <typename K, typename V>
  bool operator()(const std::pair<K, V> &a, const std::pair<K, V> &b) const {
    return a.first > b.first;
  }
};

// Normal packing: the candidates in declared order, or, for a balanced
// segment, least used first. Up to 16 candidates, equally used ones keep
// their declared order; beyond that any order among them will do.
// `place(candidate)` tries one and is true when the section went in.
template <typename Candidate, typename Used, typename Place>
bool pack_by_policy(bool balanced, const std::vector<Candidate> &candidates, Used used,
                    Place place) {
  if (!balanced) {
    for (const Candidate &c : candidates)
      if (place(c))
        return true;
    return false;
  }
  std::vector<std::pair<uint32_t, size_t>> order;
  order.reserve(candidates.size());
  for (size_t i = 0; i < candidates.size(); ++i)
    order.emplace_back(used(candidates[i]), i);
  if (order.size() <= 16)
    std::stable_sort(order.begin(), order.end(), Pair1stLessThan());
  else
    std::sort(order.begin(), order.end(), Pair1stLessThan());
  for (const auto &[u, i] : order)
    if (place(candidates[i]))
      return true;
  return false;
}

// Over-packing, for code that fits nowhere: the candidate expected to have
// the most room after relaxation first, declared order among equals.
// `place(candidate)` lets the section run past a region's end.
template <typename Candidate, typename Estimate, typename Place>
bool over_pack_by_policy(const std::vector<Candidate> &candidates, Estimate estimate,
                         Place place) {
  std::vector<std::pair<int32_t, size_t>> order;
  order.reserve(candidates.size());
  for (size_t i = 0; i < candidates.size(); ++i)
    order.emplace_back(estimate(candidates[i]), i);
  std::stable_sort(order.begin(), order.end(), Pair1stGreaterThan());
  for (const auto &[e, i] : order)
    if (place(candidates[i]))
      return true;
  return false;
}

// How much room relaxation is expected to leave in a region of [start,
// end] with `used` units placed inside it and `overrun` past its end: a
// share of the used space is expected to go, and what runs past the end
// must come back first. Saturates rather than overflows.
int32_t estimate_free_space_after_relax(uint32_t start, uint32_t end, uint32_t used,
                                        uint32_t overrun);
// What a subregion estimates: it never over-packs, so it is tried last.
constexpr int32_t subregion_free_space_estimate = INT32_MIN;

#endif
