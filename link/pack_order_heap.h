#ifndef VLINK_LINK_PACK_ORDER_HEAP_H
#define VLINK_LINK_PACK_ORDER_HEAP_H

// The waiting sections of the fast packer in packing order: a heap
// of compact keys in one array, with every item's place in it, so that the
// first section is at hand and a section whose count of compatible regions
// changed moves up or down a few steps of contiguous memory (an ordered
// tree would free and allocate a node for every change, and chase
// pointers through memory that outgrows the caches).
//
// A key is the rank of the placement policy (pack_policy.h) with the list
// position last: a strict total order, so the first item is the one the
// plain packer's scan would choose.

#include "pack_policy.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class PackOrderHeap {
public:
  // The fixed part of an item's key.
  using Fixed = PackKey;
  // Counts of compatible regions must stay below this.
  static constexpr int count_limit = PackRank::count_limit;

  explicit PackOrderHeap(size_t items) : place(items, none) { heap.reserve(items); }

  bool empty() const { return heap.empty(); }
  // Adds item `item` (its index) with its key.
  void push(size_t item, const Fixed &key, int compatible);
  // Removes the first item and returns its index.
  size_t pop();
  // Gives a waiting item a new count of compatible regions.
  void set_count(size_t item, int compatible);

private:
  static constexpr size_t none = SIZE_MAX;
  // Four children a node: half the levels of a binary heap, and the
  // children of one node side by side in memory.
  static constexpr size_t arity = 4;
  struct Entry {
    PackRank rank;
    uint32_t item;
    bool operator<(const Entry &o) const {
      if (!(rank == o.rank))
        return rank < o.rank;
      return item < o.item;
    }
  };

  void set(size_t at, const Entry &e) {
    heap[at] = e;
    place[e.item] = at;
  }
  void sift_up(size_t at);
  void sift_down(size_t at);

  std::vector<Entry> heap;
  std::vector<size_t> place; // per item: its index in heap, or none
};

#endif
