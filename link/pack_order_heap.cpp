#include "pack_order_heap.h"

#include "check.h"

#include <algorithm>

namespace {
constexpr uint64_t count_mask = (uint64_t{1} << 30) - 1;
}

void PackOrderHeap::push(size_t item, const Fixed &fixed, int compatible) {
  VLINK_ASSERT(compatible >= 0 && compatible < count_limit);
  VLINK_ASSERT(item <= UINT32_MAX && place[item] == none);
  Entry e;
  if (fixed.no_segment) {
    // Only the position orders sections without a segment.
    e.high = uint64_t{1} << 63;
    e.low = 0;
  } else {
    e.high = uint64_t{fixed.priority} << 31 | uint64_t{fixed.balanced} << 30 |
             static_cast<uint64_t>(compatible);
    e.low = uint64_t{~fixed.alignment} << 32 | uint64_t{~fixed.size};
  }
  e.item = static_cast<uint32_t>(item);
  heap.push_back(e);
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
  if (e.high >> 63)
    return; // no segment: no count in the key
  const uint64_t old = e.high;
  e.high = (e.high & ~count_mask) | static_cast<uint64_t>(compatible);
  if (e.high < old)
    sift_up(at);
  else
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
