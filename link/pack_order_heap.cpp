#include "pack_order_heap.h"

#include "check.h"

#include <algorithm>

void PackOrderHeap::push(size_t item, const Fixed &key, int compatible) {
  VLINK_ASSERT(compatible >= 0 && compatible < count_limit);
  VLINK_ASSERT(item <= UINT32_MAX && place[item] == none);
  heap.push_back(Entry{pack_rank(key, compatible), static_cast<uint32_t>(item)});
  place[item] = heap.size() - 1;
  sift_up(heap.size() - 1);
}

size_t PackOrderHeap::pop() {
  VLINK_ASSERT(!heap.empty());
  const size_t first = heap.front().item;
  place[first] = none;
  const Entry last = heap.back();
  heap.pop_back();
  if (!heap.empty()) {
    set(0, last);
    sift_down(0);
  }
  return first;
}

void PackOrderHeap::set_count(size_t item, int compatible) {
  VLINK_ASSERT(compatible >= 0 && compatible < count_limit);
  const size_t at = place[item];
  VLINK_ASSERT(at != none);
  Entry &e = heap[at];
  const PackRank old = e.rank;
  e.rank = pack_rank_with_count(old, compatible);
  if (e.rank < old)
    sift_up(at);
  else if (old < e.rank)
    sift_down(at);
}

void PackOrderHeap::sift_up(size_t at) {
  const Entry e = heap[at];
  while (at > 0) {
    const size_t parent = (at - 1) / arity;
    if (!(e < heap[parent]))
      break;
    set(at, heap[parent]);
    at = parent;
  }
  set(at, e);
}

void PackOrderHeap::sift_down(size_t at) {
  const Entry e = heap[at];
  const size_t n = heap.size();
  for (;;) {
    const size_t first_child = arity * at + 1;
    if (first_child >= n)
      break;
    size_t child = first_child;
    const size_t end = std::min(first_child + arity, n);
    for (size_t c = first_child + 1; c < end; ++c)
      if (heap[c] < heap[child])
        child = c;
    if (!(heap[child] < e))
      break;
    set(at, heap[child]);
    at = child;
  }
  set(at, e);
}
