// The placement tree against the region's own list walks: after every
// placement, first fit, the biggest gap and the space used must give the
// walks' answers for any alignment and range.
#include "engine_fixture.h"

#include "gap_tree.h"

#include <random>

using namespace engine_test;

namespace {

const std::vector<uint32_t> powers = {0, 1, 2, 3, 5, 40};

// Places `s` in `r` within [from, to] through both, and checks that they
// agree on whether and where.
void place_both(Region &r, GapTree &tree, const InputSectionPointer &s, size_t a, uint32_t from,
                uint32_t to) {
  const std::optional<GapTree::Fit> fit = tree.first_fit(a, s->get_size(), from, to);
  uint32_t address = 0;
  const bool placed = r.pack_in(s, from, to, address);
  ASSERT_EQ(fit.has_value(), placed) << "size " << s->get_size() << " in [" << from << ", " << to
                                     << "] at alignment " << powers[a];
  if (!placed)
    return;
  ASSERT_EQ(fit->address, address);
  auto it = r.placed().begin();
  std::advance(it, static_cast<long>(fit->rank));
  ASSERT_EQ(it->section.get(), s.get()) << "the tree's rank is the list position";
  tree.insert(fit->rank, address, s->get_size(), it);
}

// Rows: a region and the earlier placements that shape it, as (size,
// alignment, from) placed by first fit from `from` to the end.
TEST(PackingGapTree, AgreesWithTheListWalks) {
  struct Case {
    const char *what;
    uint32_t start, end;
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> placements;
  };
  const Case cases[] = {
      {"empty", 0, 99, {}},
      {"holes between placements", 0, 99, {{10, 0, 20}, {5, 0, 50}, {1, 0, 90}}},
      {"a placement below the ranges asked", 0, 99, {{10, 0, 0}, {10, 0, 70}}},
      {"zero-size placements sharing addresses", 0, 99, {{0, 0, 10}, {0, 0, 10}, {4, 0, 10}}},
      {"the top of the address space", 0xFFFFFF00, 0xFFFFFFFF, {{0x10, 0, 0xFFFFFFF0}}},
      {"aligned placements", 5, 300, {{7, 3, 5}, {9, 5, 5}, {3, 1, 100}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RegionPointer r = make_region("R", c.start, c.end);
    GapTree tree(powers);
    std::vector<InputSectionPointer> keep;
    for (const auto &[size, alignment, from] : c.placements) {
      keep.push_back(make_section("early", size, alignment));
      const size_t a = std::find(powers.begin(), powers.end(), alignment) - powers.begin();
      place_both(*r, tree, keep.back(), a, from, c.end);
    }
    std::mt19937 rng(7);
    const uint32_t span = c.end - c.start;
    for (int step = 0; step < 300; ++step) {
      uint32_t from = c.start + static_cast<uint32_t>(rng() % (span + 1));
      uint32_t to = c.start + static_cast<uint32_t>(rng() % (span + 1));
      if (from > to)
        std::swap(from, to);
      for (size_t a = 0; a < powers.size(); ++a) {
        ASSERT_EQ(tree.biggest_gap(a, from, to), r->biggest_gap(powers[a], from, to))
            << "[" << from << ", " << to << "] alignment " << powers[a];
      }
      ASSERT_EQ(tree.space_used_in(from, to), r->space_used_in(from, to));
      ASSERT_EQ(tree.space_used_in(from, 0xFFFFFFFF), r->space_used_in(from, 0xFFFFFFFF));
      // Now and then a placement, sometimes past the end as over-packing
      // does.
      if (step % 3 == 0) {
        const size_t a = rng() % powers.size();
        keep.push_back(make_section("s", static_cast<uint32_t>(rng() % 12), powers[a]));
        place_both(*r, tree, keep.back(), a, from, step % 9 == 0 ? 0xFFFFFFFF : to);
      }
    }
  }
}

} // namespace
