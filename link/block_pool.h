#ifndef VLINK_LINK_BLOCK_POOL_H
#define VLINK_LINK_BLOCK_POOL_H

// Blocks for the model's small objects, cut from large slabs.
//
// A link of a hundred thousand sections holds, for each, an input section
// of 80 bytes, a node of a list of sections (24) and, once packed, a node
// of its region's placements (32); the general heap adds a header to each
// and rounds it up (to 96, 32 and 48 bytes), a fifth of the model. And the
// model is alive just when memory peaks: while libbfd holds a linked
// image, about 800 bytes a section. Here blocks come in classes of 16
// bytes, cut from slabs of 64 KiB with nothing between them, and a freed
// block waits on its class's free list for the next object of that class:
// the model is built, taken apart and built again between stages, never
// all freed at once. A list node and a placement node share a class, so
// packing, which empties its list as it places, reuses the list's blocks
// for the placements instead of asking for more.
//
// The slabs stay until the process ends (process_state.h lists them):
// the next run in the same process (vplan's trials) reuses their blocks.
// Not for threads: the driver is single-threaded, as the counted
// pointers' counts assume too. Builds with AddressSanitizer pass
// everything to the general heap, so that its checks see every object on
// its own.

#include "program_heap.h"

#include <cstddef>
#include <memory>
#include <new>

namespace block_pool {

// Sizes up to this many bytes come from the pool; larger ones from the
// general heap.
constexpr size_t largest_block = 128;
// Sizes are rounded up to multiples of this, which is also the blocks'
// alignment. Coarse on purpose: a list node of a section (24 bytes) and
// one of a placement (32) then share a class.
constexpr size_t block_alignment = 16;

// Whether objects come from the pool in this build.
constexpr bool pooled = !leak_checked;

// A block of at least `size` bytes, aligned to block_alignment.
void *take(size_t size);
// Gives back a block taken with the same `size`.
void give(void *block, size_t size) noexcept;

} // namespace block_pool

// The allocator of the model's lists: their nodes come from the pool.
template <typename T> class PoolAllocator {
public:
  using value_type = T;

  PoolAllocator() = default;
  template <typename U> PoolAllocator(const PoolAllocator<U> &) {}

  T *allocate(size_t n) {
    static_assert(alignof(T) <= block_pool::block_alignment, "over-aligned pooled type");
    if (n == 1)
      return static_cast<T *>(block_pool::take(sizeof(T)));
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T *p, size_t n) noexcept {
    if (n == 1)
      block_pool::give(p, sizeof(T));
    else
      std::allocator<T>().deallocate(p, n);
  }

  template <typename U> bool operator==(const PoolAllocator<U> &) const { return true; }
  template <typename U> bool operator!=(const PoolAllocator<U> &) const { return false; }
};

#endif
