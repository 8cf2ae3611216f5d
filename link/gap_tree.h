#ifndef VLINK_LINK_GAP_TREE_H
#define VLINK_LINK_GAP_TREE_H

// The placements of one region in an ordered tree, kept beside its placed
// list, that answers the region's three questions in logarithmic time with
// the answers of the list walks: first fit, the biggest gap of the gap
// search, and the space used in a range.
//
// The entries must be in address order and must not overlap (each starts
// at or after the end of the one before). For every alignment power it
// tracks, each entry carries its hole: its address minus the end of the
// entry before, rounded up to that alignment. Every subtree keeps the
// largest hole per alignment, and the sum of its sizes.

#include "region.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class GapTree {
public:
  using Position = PlacedSectionList::const_iterator;

  // Where first fit would put a section: its address, and the rank of the
  // entry it goes before (the number of entries when it goes last).
  struct Fit {
    uint32_t address;
    size_t rank;
  };

  // `alignments` are the alignment powers that queries will name, by their
  // index in this vector.
  explicit GapTree(std::vector<uint32_t> alignments);

  size_t size() const { return nodes.size(); }
  // The list position of the entry of this rank.
  Position position(size_t rank) const { return nodes[node_at(rank)].where; }

  // Adds an entry of the given rank; the caller has checked that it keeps
  // the entries ordered and apart.
  void insert(size_t rank, uint32_t address, uint32_t size, Position where);

  // Region::biggest_gap for alignment index `a` within [from, to].
  uint32_t biggest_gap(size_t a, uint32_t from, uint32_t to) const;
  // Region::pack_in's choice for a section of alignment index `a` and
  // `size` within [from, to]; nothing when it does not fit.
  std::optional<Fit> first_fit(size_t a, uint32_t size, uint32_t from, uint32_t to) const;
  // Region::space_used_in(from, to).
  uint32_t space_used_in(uint32_t from, uint32_t to) const;

private:
  static constexpr int none = -1;
  static constexpr int64_t no_hole = INT64_MIN;

  struct Node {
    int left = none, right = none;
    uint32_t priority;
    uint32_t count = 1;
    uint32_t address;
    uint32_t size;
    uint64_t sum; // of the sizes in the subtree
    Position where;
  };

  uint64_t end_of(int x) const { return uint64_t{nodes[x].address} + nodes[x].size; }
  uint32_t count(int x) const { return x == none ? 0 : nodes[x].count; }
  // A node's holes and the largest holes of its subtree lie side by side.
  int64_t &hole(int x, size_t a) { return holes[x * 2 * width + a]; }
  int64_t hole(int x, size_t a) const { return holes[x * 2 * width + a]; }
  int64_t best(int x, size_t a) const {
    return x == none ? no_hole : holes[x * 2 * width + width + a];
  }
  // Sets node x's holes as following an entry that ends at `end`.
  void set_holes(int x, uint64_t end);

  void pull(int x);
  // Splits the subtree at x into its first `rank` entries and the rest.
  void split(int x, size_t rank, int &left, int &right);
  // Puts node x at `rank` of subtree t; returns the subtree's new root.
  int insert_at(int t, size_t rank, int x);
  int node_at(size_t rank) const;
  // Entries before the first whose end is above `limit`.
  size_t count_ending_at_or_below(uint64_t limit) const;
  // Entries before the first whose address is at or above `limit`.
  size_t count_starting_below(uint64_t limit) const;
  // The largest hole for alignment index a among ranks [lo, hi).
  int64_t max_hole(int x, size_t base, size_t lo, size_t hi, size_t a) const;
  // The first rank at or after `lo` whose hole is at least `size`.
  std::optional<size_t> first_hole(int x, size_t base, size_t lo, size_t a, int64_t size) const;
  uint64_t sum_sizes(int x, size_t base, size_t lo, size_t hi) const;
  uint32_t next_priority();

  std::vector<uint32_t> alignments;
  size_t width;
  std::vector<Node> nodes;
  // 2 * width per node: its holes, then the largest holes of its subtree.
  std::vector<int64_t> holes;
  int root = none;
  // The entries of rank 0 and of the last rank, asked for at every query.
  int first = none, last = none;
  uint32_t random_state = 0x9E3779B9;
};

#endif
