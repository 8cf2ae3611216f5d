// An ordered tree of a region's placements: a treap by list position,
// with the largest hole per alignment and the sum of sizes per subtree.
//
// The answers follow the list walks of Region exactly. With the entries
// ordered and apart, the gap search's walk is: the room from `from` (rounded
// up) to the first entry, the hole before each later entry up to `to`
// (whatever `from` is: every entry moves the walk to its end), and the room
// from the end of the last of them to `to`, one unit short. First fit
// places a section at `from` (rounded up) before the first entry that
// starts far enough above it, provided no entry before that one ends above
// `from`; failing that, in the first hole large enough after the first
// entry that ends above `from`; failing that, after the last entry.
#include "gap_tree.h"

#include "check.h"
#include "section.h"

#include <algorithm>
#include <utility>

GapTree::GapTree(std::vector<uint32_t> alignment_powers)
    : alignments(std::move(alignment_powers)), width(alignments.size()) {}

uint32_t GapTree::next_priority() {
  // xorshift32: a fixed sequence, so every run builds the same tree.
  random_state ^= random_state << 13;
  random_state ^= random_state >> 17;
  random_state ^= random_state << 5;
  return random_state;
}

void GapTree::pull(int x) {
  Node &n = nodes[x];
  n.count = 1 + count(n.left) + count(n.right);
  n.sum = n.size + (n.left == none ? 0 : nodes[n.left].sum) +
          (n.right == none ? 0 : nodes[n.right].sum);
  int64_t *own = &holes[x * 2 * width];
  for (size_t a = 0; a < width; ++a)
    own[width + a] = std::max({own[a], best(n.left, a), best(n.right, a)});
}

void GapTree::split(int x, size_t rank, int &left, int &right) {
  if (x == none) {
    left = right = none;
    return;
  }
  const size_t left_count = count(nodes[x].left);
  if (rank <= left_count) {
    int inner_left, inner_right;
    split(nodes[x].left, rank, inner_left, inner_right);
    nodes[x].left = inner_right;
    pull(x);
    left = inner_left;
    right = x;
  } else {
    int inner_left, inner_right;
    split(nodes[x].right, rank - left_count - 1, inner_left, inner_right);
    nodes[x].right = inner_left;
    pull(x);
    left = x;
    right = inner_right;
  }
}

void GapTree::set_holes(int x, uint64_t end) {
  for (size_t a = 0; a < width; ++a)
    hole(x, a) = int64_t{nodes[x].address} -
                 static_cast<int64_t>(Section::align_up(end, alignments[a]));
}

// Top down: x goes where its priority puts it, the subtree found there
// split around it. Every node whose subtree changes is on the way down or
// on the split's path, and is pulled on the way back.
int GapTree::insert_at(int t, size_t rank, int x) {
  if (t == none)
    return x;
  if (nodes[x].priority > nodes[t].priority) {
    int left, right;
    split(t, rank, left, right);
    nodes[x].left = left;
    nodes[x].right = right;
    pull(x);
    return x;
  }
  const size_t left_count = count(nodes[t].left);
  if (rank <= left_count) {
    const int inner = insert_at(nodes[t].left, rank, x);
    nodes[t].left = inner;
  } else {
    const int inner = insert_at(nodes[t].right, rank - left_count - 1, x);
    nodes[t].right = inner;
  }
  pull(t);
  return t;
}

void GapTree::insert(size_t rank, uint32_t address, uint32_t size, Position where) {
  VLINK_ASSERT(rank <= nodes.size());
  const int x = static_cast<int>(nodes.size());
  Node n;
  n.priority = next_priority();
  n.address = address;
  n.size = size;
  n.sum = size;
  n.where = where;
  // The neighbours before the new node is counted in.
  const int before = rank > 0 ? node_at(rank - 1) : none;
  const int after = rank < nodes.size() ? node_at(rank) : none;
  if (rank == 0)
    first = x;
  if (rank == nodes.size())
    last = x;
  nodes.push_back(n);
  holes.resize(holes.size() + 2 * width, no_hole);
  if (before != none)
    set_holes(x, end_of(before));
  // The entry after the new one now follows it. Its ancestors all lie on
  // the way the new node goes down (or on the split's path below), so they
  // are pulled there.
  if (after != none)
    set_holes(after, uint64_t{address} + size);
  pull(x);
  root = insert_at(root, rank, x);
}

int GapTree::node_at(size_t rank) const {
  VLINK_ASSERT(rank < nodes.size());
  if (rank == 0)
    return first;
  if (rank == nodes.size() - 1)
    return last;
  int x = root;
  for (;;) {
    const size_t left_count = count(nodes[x].left);
    if (rank < left_count) {
      x = nodes[x].left;
    } else if (rank == left_count) {
      return x;
    } else {
      rank -= left_count + 1;
      x = nodes[x].right;
    }
  }
}

size_t GapTree::count_ending_at_or_below(uint64_t limit) const {
  // Ends rise with the addresses: the answer at either end is at hand.
  if (nodes.empty() || end_of(first) > limit)
    return 0;
  if (end_of(last) <= limit)
    return nodes.size();
  size_t result = 0;
  for (int x = root; x != none;) {
    if (end_of(x) <= limit) {
      result += count(nodes[x].left) + 1;
      x = nodes[x].right;
    } else {
      x = nodes[x].left;
    }
  }
  return result;
}

size_t GapTree::count_starting_below(uint64_t limit) const {
  if (nodes.empty() || nodes[first].address >= limit)
    return 0;
  if (nodes[last].address < limit)
    return nodes.size();
  size_t result = 0;
  for (int x = root; x != none;) {
    if (nodes[x].address < limit) {
      result += count(nodes[x].left) + 1;
      x = nodes[x].right;
    } else {
      x = nodes[x].left;
    }
  }
  return result;
}

int64_t GapTree::max_hole(int x, size_t base, size_t lo, size_t hi, size_t a) const {
  if (x == none || hi <= base || base + count(x) <= lo)
    return no_hole;
  if (lo <= base && base + count(x) <= hi)
    return best(x, a);
  const size_t mid = base + count(nodes[x].left);
  int64_t result = max_hole(nodes[x].left, base, lo, hi, a);
  if (lo <= mid && mid < hi)
    result = std::max(result, hole(x, a));
  return std::max(result, max_hole(nodes[x].right, mid + 1, lo, hi, a));
}

std::optional<size_t> GapTree::first_hole(int x, size_t base, size_t lo, size_t a,
                                          int64_t size) const {
  if (x == none || base + count(x) <= lo || best(x, a) < size)
    return std::nullopt;
  const size_t mid = base + count(nodes[x].left);
  if (std::optional<size_t> found = first_hole(nodes[x].left, base, lo, a, size))
    return found;
  if (mid >= lo && hole(x, a) >= size)
    return mid;
  return first_hole(nodes[x].right, mid + 1, lo, a, size);
}

uint64_t GapTree::sum_sizes(int x, size_t base, size_t lo, size_t hi) const {
  if (x == none || hi <= base || base + count(x) <= lo)
    return 0;
  if (lo <= base && base + count(x) <= hi)
    return nodes[x].sum;
  const size_t mid = base + count(nodes[x].left);
  uint64_t result = sum_sizes(nodes[x].left, base, lo, hi);
  if (lo <= mid && mid < hi)
    result += nodes[x].size;
  return result + sum_sizes(nodes[x].right, mid + 1, lo, hi);
}

uint32_t GapTree::biggest_gap(size_t a, uint32_t from, uint32_t to) const {
  VLINK_ASSERT(from <= to);
  const uint32_t power = alignments[a];
  const uint64_t start = Section::align_up(from, power);
  const size_t walked = count_starting_below(uint64_t{to} + 1);
  if (walked == 0)
    return to >= start ? static_cast<uint32_t>(to - start) : 0;
  int64_t biggest = 0;
  if (nodes[first].address > start)
    biggest = static_cast<int64_t>(nodes[first].address - start);
  // The first entry has no hole, so over all entries the largest is the
  // whole tree's.
  if (walked == nodes.size())
    biggest = std::max(biggest, best(root, a));
  else if (walked >= 2)
    biggest = std::max(biggest, max_hole(root, 0, 1, walked, a));
  const uint64_t tail_start = Section::align_up(end_of(node_at(walked - 1)), power);
  if (to >= tail_start)
    biggest = std::max(biggest, static_cast<int64_t>(to - tail_start));
  return static_cast<uint32_t>(biggest);
}

std::optional<GapTree::Fit> GapTree::first_fit(size_t a, uint32_t size, uint32_t from,
                                               uint32_t to) const {
  VLINK_ASSERT(from <= to);
  const uint32_t power = alignments[a];
  const uint64_t start = Section::align_up(from, power);
  const size_t n = nodes.size();
  // The first entry that starts far enough above `start`, and the first
  // that ends above it.
  const size_t clear_of = count_starting_below(start + size);
  const size_t overlapping = count_ending_at_or_below(start);
  uint64_t address;
  size_t rank;
  if (clear_of < n && clear_of <= overlapping) {
    address = start;
    rank = clear_of;
  } else if (std::optional<size_t> found =
                 first_hole(root, 0, overlapping + 1, a, static_cast<int64_t>(size))) {
    rank = *found;
    address = Section::align_up(end_of(node_at(rank - 1)), power);
  } else {
    rank = n;
    address = n == 0 ? start : std::max(start, Section::align_up(end_of(node_at(n - 1)), power));
  }
  if (address > to || address + size > uint64_t{to} + 1)
    return std::nullopt;
  return Fit{static_cast<uint32_t>(address), rank};
}

uint32_t GapTree::space_used_in(uint32_t from, uint32_t to) const {
  VLINK_ASSERT(from <= to);
  const size_t lo = count_ending_at_or_below(from);
  const size_t hi = count_starting_below(uint64_t{to} + 1);
  if (lo >= hi)
    return 0;
  uint64_t used = sum_sizes(root, 0, lo, hi);
  const int low = node_at(lo);
  if (nodes[low].address < from)
    used -= from - nodes[low].address;
  const uint64_t last_end = end_of(node_at(hi - 1));
  if (last_end > uint64_t{to} + 1)
    used -= last_end - (uint64_t{to} + 1);
  return static_cast<uint32_t>(used);
}
