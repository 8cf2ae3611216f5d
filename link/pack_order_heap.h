#ifndef VLINK_LINK_PACK_ORDER_HEAP_H
#define VLINK_LINK_PACK_ORDER_HEAP_H

// The waiting sections of the fast packer in packing order.
//
// Most sections keep the key they start with: their count of compatible
// regions changes only when a placement shrinks (or widens) a gap across
// their size. So the keys as first given are sorted once and read from the
// front, one step of contiguous memory per choice, and a key that changes
// goes into a small heap of changed keys. The first item is the lesser of
// the two fronts, where an entry whose key is no longer its item's (the
// item was chosen, or its count changed since) is dropped on the way. A
// heap of all items, by contrast, moves every choice's replacement down
// through levels of memory that outgrow the caches.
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

  explicit PackOrderHeap(size_t items) : rank(items, chosen), position(items) {
    sorted.reserve(items);
  }

  bool empty() const { return waiting == 0; }
  // Adds item `item` (its index) with its key; `position` (its place in
  // the list) decides between equal keys.
  void push(size_t item, uint32_t position, const Fixed &key, int compatible);
  // Removes the first item and returns its index.
  size_t pop();
  // Gives a waiting item a new count of compatible regions.
  void set_count(size_t item, int compatible);

private:
  // In `rank`: the item is not waiting (no key has this rank).
  static constexpr PackRank chosen{UINT64_MAX, UINT64_MAX};

  struct Entry {
    PackRank rank;
    uint32_t position;
    uint32_t item;
    bool operator<(const Entry &o) const {
      if (!(rank == o.rank))
        return rank < o.rank;
      return position < o.position;
    }
  };

  // Whether the entry still gives its item's key.
  bool current(const Entry &e) const { return rank[e.item] == e.rank; }
  void drop_stale();
  void push_changed(const Entry &e);
  void pop_changed();

  // The keys as first given, sorted at the first choice (unless given in
  // order) and read from `next` on.
  std::vector<Entry> sorted;
  size_t next = 0;
  bool is_sorted = false;
  // A binary heap of the keys given since (least first).
  std::vector<Entry> changed;
  // Per item: its current rank, or `chosen`; and its position.
  std::vector<PackRank> rank;
  std::vector<uint32_t> position;
  size_t waiting = 0;
};

#endif
