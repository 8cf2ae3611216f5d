// The pool of small blocks behind the model's input sections and list
// nodes.
#include "block_pool.h"
#include "inputsection.h"
#include "region.h"
#include "section_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace {

bool aligned(const void *p) {
  return reinterpret_cast<uintptr_t>(p) % block_pool::block_alignment == 0;
}

TEST(BlockPool, BlocksAreAlignedAndApart) {
  std::set<uintptr_t> taken;
  std::vector<std::pair<void *, size_t>> blocks;
  // Enough to need more than one slab, of sizes of every class and beyond.
  for (size_t i = 0; i < 5000; ++i) {
    const size_t size = 1 + i % (block_pool::largest_block + 40);
    void *p = block_pool::take(size);
    ASSERT_TRUE(aligned(p)) << size;
    // Writable over its whole size, and no block overlaps another.
    std::memset(p, 0xab, size);
    EXPECT_TRUE(taken.insert(reinterpret_cast<uintptr_t>(p)).second);
    blocks.emplace_back(p, size);
  }
  std::vector<std::pair<uintptr_t, uintptr_t>> ranges;
  for (auto [p, size] : blocks)
    ranges.emplace_back(reinterpret_cast<uintptr_t>(p), reinterpret_cast<uintptr_t>(p) + size);
  std::sort(ranges.begin(), ranges.end());
  for (size_t i = 1; i < ranges.size(); ++i)
    EXPECT_LE(ranges[i - 1].second, ranges[i].first);
  for (auto [p, size] : blocks)
    block_pool::give(p, size);
}

// A freed block is the next one of its class handed out (in the pooled
// build; a sanitized build hands everything to the general heap).
TEST(BlockPool, FreedBlocksServeTheirClassAgain) {
  if (!block_pool::pooled)
    GTEST_SKIP() << "blocks come from the general heap in this build";
  void *list_node = block_pool::take(24);
  block_pool::give(list_node, 24);
  // 24 and 32 bytes share a class: a section list's node makes way for a
  // placement's.
  void *placement_node = block_pool::take(32);
  EXPECT_EQ(placement_node, list_node);
  void *other = block_pool::take(80);
  EXPECT_NE(other, placement_node);
  block_pool::give(other, 80);
  block_pool::give(placement_node, 32);
}

TEST(BlockPool, ListsAndSectionsLiveInIt) {
  ObjectNamesPointer names(new ObjectNames("a.o", "a.o"));
  SectionList list;
  for (int i = 0; i < 1000; ++i) {
    SectionRecord r;
    r.name = ".data";
    r.flags = 0x001;
    r.size_in_octets = static_cast<uint64_t>(4 * (i + 1));
    r.octets_per_byte = 4;
    list.push_back(SectionPointer(new InputSection(names, r)));
  }
  uint64_t total = 0;
  for (const SectionPointer &s : list) {
    EXPECT_TRUE(aligned(s.get()));
    total += s->get_size();
  }
  EXPECT_EQ(total, 1000u * 1001u / 2);
  PlacedSectionList placed;
  for (SectionPointer &s : list)
    placed.push_back(PlacedSection{s, 0, 0});
  list.clear();
  EXPECT_EQ(placed.size(), 1000u);
  EXPECT_EQ(placed.front().section->count, 1);
}

} // namespace
