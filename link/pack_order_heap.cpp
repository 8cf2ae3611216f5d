#include "pack_order_heap.h"

#include "check.h"

#include <algorithm>

// The changed keys' heap is least first; the standard heap algorithms keep
// the greatest first, so they are given the reverse order.
namespace {
constexpr auto later = [](const auto &a, const auto &b) { return b < a; };
} // namespace

void PackOrderHeap::push(size_t item, uint32_t at, const Fixed &key, int compatible) {
  VLINK_ASSERT(compatible >= 0 && compatible < count_limit);
  VLINK_ASSERT(item < rank.size() && item <= UINT32_MAX && rank[item] == chosen);
  const Entry e{pack_rank(key, compatible), at, static_cast<uint32_t>(item)};
  rank[item] = e.rank;
  position[item] = at;
  ++waiting;
  if (is_sorted)
    push_changed(e);
  else
    sorted.push_back(e);
}

void PackOrderHeap::set_count(size_t item, int compatible) {
  VLINK_ASSERT(compatible >= 0 && compatible < count_limit);
  VLINK_ASSERT(item < rank.size() && !(rank[item] == chosen));
  const PackRank now = pack_rank_with_count(rank[item], compatible);
  if (now == rank[item])
    return;
  rank[item] = now;
  // Before the first choice the keys are not sorted yet: the sort takes
  // the new one.
  if (!is_sorted)
    return;
  push_changed(Entry{now, position[item], static_cast<uint32_t>(item)});
}

void PackOrderHeap::push_changed(const Entry &e) {
  changed.push_back(e);
  std::push_heap(changed.begin(), changed.end(), later);
}

void PackOrderHeap::pop_changed() {
  std::pop_heap(changed.begin(), changed.end(), later);
  changed.pop_back();
}

void PackOrderHeap::drop_stale() {
  while (next < sorted.size() && !current(sorted[next]))
    ++next;
  while (!changed.empty() && !current(changed.front()))
    pop_changed();
}

size_t PackOrderHeap::pop() {
  VLINK_ASSERT(waiting > 0);
  if (!is_sorted) {
    for (Entry &e : sorted)
      e.rank = rank[e.item];
    if (!std::is_sorted(sorted.begin(), sorted.end()))
      std::sort(sorted.begin(), sorted.end());
    is_sorted = true;
  }
  drop_stale();
  // Every waiting item has a current entry in one of the two.
  const bool from_sorted =
      next < sorted.size() && (changed.empty() || sorted[next] < changed.front());
  const Entry first = from_sorted ? sorted[next] : changed.front();
  if (from_sorted)
    ++next;
  else
    pop_changed();
  rank[first.item] = chosen;
  --waiting;
  return first.item;
}
