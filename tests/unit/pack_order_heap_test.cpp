// The packing order's heap against an ordered set of the same keys: after
// any mix of additions, removals and changed counts, the first item is the
// set's first. Keys are drawn from few values, so that most comparisons are
// ties decided late (or only by the list position), and the positions are
// not the items' numbers, so that a tie decided by the number shows.
#include "pack_order_heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace {

using Key = std::tuple<bool, uint32_t, bool, int, uint32_t, uint32_t, size_t>;

// The packing order of Section::operator<, then the list position.
Key key_of(const PackOrderHeap::Fixed &f, int compatible, size_t position) {
  if (f.no_segment)
    return Key{true, 0, false, 0, 0, 0, position};
  // Larger alignment and size first.
  return Key{false, f.priority, f.balanced, compatible, ~f.alignment, ~f.size, position};
}

TEST(PackOrderHeap, FirstIsTheOrderedSetsFirst) {
  std::mt19937 rng(99);
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  for (int round = 0; round < 20; ++round) {
    const size_t n = 1 + pick(300);
    PackOrderHeap heap(n);
    std::set<Key> set;
    std::vector<PackOrderHeap::Fixed> fixed(n);
    std::vector<int> count(n);
    std::vector<bool> waiting(n);
    std::vector<uint32_t> position(n);
    for (size_t i = 0; i < n; ++i)
      position[i] = static_cast<uint32_t>(i);
    std::shuffle(position.begin(), position.end(), rng);
    std::vector<size_t> item_at(n);
    for (size_t i = 0; i < n; ++i)
      item_at[position[i]] = i;
    for (size_t i = 0; i < n; ++i) {
      fixed[i] = {pick(10) == 0, pick(3) == 0 ? 0xFFFFFFFFu : pick(3), pick(2) == 1,
                  pick(3) == 0 ? 0xFFFFFFFFu : pick(4), pick(3) == 0 ? 0u : pick(5)};
      count[i] = static_cast<int>(pick(4));
      heap.push(i, position[i], fixed[i], count[i]);
      set.insert(key_of(fixed[i], count[i], position[i]));
      waiting[i] = true;
    }
    while (!set.empty()) {
      // A few counts change between two choices, up or down.
      for (int k = pick(6); k > 0; --k) {
        const size_t i = pick(static_cast<uint32_t>(n));
        if (!waiting[i])
          continue;
        set.erase(key_of(fixed[i], count[i], position[i]));
        count[i] = static_cast<int>(pick(6));
        heap.set_count(i, count[i]);
        set.insert(key_of(fixed[i], count[i], position[i]));
      }
      const size_t expected = item_at[std::get<6>(*set.begin())];
      set.erase(set.begin());
      ASSERT_FALSE(heap.empty());
      ASSERT_EQ(heap.pop(), expected) << "round " << round;
      waiting[expected] = false;
    }
    EXPECT_TRUE(heap.empty());
  }
}

} // namespace
