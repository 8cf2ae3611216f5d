// The pool of small blocks (block_pool.h).
#include "block_pool.h"

#include <new>

namespace block_pool {

namespace {

constexpr size_t slab_size = 64 << 10;
constexpr size_t classes = largest_block / block_alignment;

struct FreeBlock {
  FreeBlock *next;
};

// The free blocks of each size class (class i holds blocks of
// (i + 1) * block_alignment bytes), and the rest of the slab being cut.
FreeBlock *free_blocks[classes];
unsigned char *slab_left = nullptr;
size_t slab_left_size = 0;

size_t class_of(size_t size) { return (size + block_alignment - 1) / block_alignment - 1; }

} // namespace

void *take(size_t size) {
  if (!pooled || size == 0 || size > largest_block)
    return ::operator new(size);
  const size_t c = class_of(size);
  if (FreeBlock *block = free_blocks[c]) {
    free_blocks[c] = block->next;
    return block;
  }
  const size_t block_size = (c + 1) * block_alignment;
  if (slab_left_size < block_size) {
    // What is left of the old slab is too small for this class; it stays
    // unused (less than one block of the largest class).
    slab_left = static_cast<unsigned char *>(::operator new(slab_size));
    slab_left_size = slab_size;
  }
  void *block = slab_left;
  slab_left += block_size;
  slab_left_size -= block_size;
  return block;
}

void give(void *block, size_t size) noexcept {
  if (!block)
    return;
  if (!pooled || size == 0 || size > largest_block) {
    ::operator delete(block);
    return;
  }
  const size_t c = class_of(size);
  free_blocks[c] = new (block) FreeBlock{free_blocks[c]};
}

} // namespace block_pool
