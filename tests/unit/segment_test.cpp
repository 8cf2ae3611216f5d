#include "engine_fixture.h"

#include <vector>

using namespace engine_test;

namespace {

TEST(SegmentMatch, Names) {
  struct Case {
    const char *segment, *section;
    bool match;
  };
  const Case cases[] = {
      {"data", "DATA", true},       {"data", "data?buf1", true}, {"data", "Data?", true},
      {"data", "data", true},       {"data", "data1", false},    {"data", "dat", false},
      {"data", "xdata?y", false},   {"code?x", "code", false},   {"code", "CODE?main", true},
      {"code", "code?x?y", true},   {"code", "codex", false},    {"", "", true},
      {"", "?x", true},             {"", "x", false},            {"a*", "ab", false},
  };
  for (const Case &c : cases) {
    SegmentPointer seg = make_segment(c.segment, 1, {});
    EXPECT_EQ(seg->matches("file.o", c.section), c.match) << c.segment << " / " << c.section;
  }
}

TEST(SegmentOptions, Flags) {
  struct Case {
    OptionList options;
    bool circular, balanced, keep;
  };
  const Case cases[] = {
      {{}, false, false, false},
      {{Circular}, true, false, false},
      {{Balanced, Balanced}, false, true, false},
      {{Keep, Circular, Balanced}, true, true, true},
  };
  for (const Case &c : cases) {
    SegmentPointer seg = make_segment("s", 7, {}, c.options);
    EXPECT_EQ(seg->circular(), c.circular);
    EXPECT_EQ(seg->balanced(), c.balanced);
    EXPECT_EQ(seg->keep(), c.keep);
    EXPECT_EQ(seg->get_priority(), 7u);
    EXPECT_EQ(seg->get_options(), c.options);
  }
}

TEST(SegmentPack, NoCandidateRegions) {
  SegmentPointer seg = make_segment("code", 1, {});
  InputSectionPointer s = in_segment(make_code("code", 4), seg);
  EXPECT_EQ(seg->n_compatible_regions(*s), 0);
  EXPECT_FALSE(s->pack());
  EXPECT_FALSE(s->over_pack());
}

TEST(SegmentPack, DeclaredOrderWhenNotBalanced) {
  RegionPointer r1 = make_region("R1", 0, 15), r2 = make_region("R2", 0x100, 0x1FF);
  SegmentPointer seg = make_segment("d", 1, {r1, r2});
  InputSectionPointer big = in_segment(make_section("d", 20), seg);
  InputSectionPointer small = in_segment(make_section("d", 8), seg);
  EXPECT_EQ(seg->n_compatible_regions(*big), 1);
  EXPECT_EQ(seg->n_compatible_regions(*small), 2);
  ASSERT_TRUE(big->pack());
  EXPECT_EQ(address_in(r2, big.get()), 0x100u);
  ASSERT_TRUE(small->pack());
  EXPECT_EQ(address_in(r1, small.get()), 0u);
  EXPECT_FALSE(address_in(r2, small.get()));
}

// Each row: candidate regions with the space already used in each, the
// index of the region the next section must go to.
TEST(SegmentPack, BalancedGoesToTheLeastUsed) {
  struct Case {
    const char *what;
    std::vector<uint32_t> used;
    uint32_t size;
    int region;
  };
  const Case cases[] = {
      {"empty before used", {4, 0}, 4, 1},
      {"ties keep the declared order", {4, 4, 4}, 4, 0},
      {"least used that can take it", {8, 0, 4}, 60, 2}, // region 1 is small
      {"sixteen tied regions", std::vector<uint32_t>(16, 2), 4, 0},
      {"the last of sixteen", [] {
         std::vector<uint32_t> u(16, 3);
         u[15] = 1;
         return u;
       }(), 4, 15},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RegionList regions;
    for (size_t i = 0; i < c.used.size(); ++i) {
      const uint32_t start = static_cast<uint32_t>(i) * 0x100;
      RegionPointer r = make_region("R" + std::to_string(i), start,
                                    start + (i == 1 && c.size == 60 ? 0x1F : 0xFF));
      if (c.used[i]) {
        EXPECT_TRUE(r->pack(make_section("fill", c.used[i])));
      }
      regions.push_back(r);
    }
    SegmentPointer seg = make_segment("b", 1, regions, {Balanced});
    InputSectionPointer s = in_segment(make_section("b", c.size), seg);
    ASSERT_TRUE(s->pack());
    for (size_t i = 0; i < regions.size(); ++i)
      EXPECT_EQ(address_in(regions[i], s.get()).has_value(), static_cast<int>(i) == c.region)
          << "region " << i;
  }
}

TEST(SegmentPack, BalancedSpreadsSections) {
  RegionPointer r1 = make_region("R1", 0, 0xFF), r2 = make_region("R2", 0x100, 0x1FF);
  SegmentPointer seg = make_segment("b", 1, {r1, r2}, {Balanced});
  std::vector<uint32_t> sizes = {10, 4, 4, 8};
  std::vector<std::string> where;
  for (uint32_t size : sizes) {
    InputSectionPointer s = in_segment(make_section("b", size), seg);
    ASSERT_TRUE(s->pack());
    where.push_back(address_in(r1, s.get()) ? "R1" : "R2");
  }
  // 10 -> R1 (tie), 4 -> R2 (0 < 10), 4 -> R2 (4 < 10), 8 -> R2 (8 < 10)
  EXPECT_EQ(where, (std::vector<std::string>{"R1", "R2", "R2", "R2"}));
}

TEST(SegmentPack, SubregionPlacesInItsParent) {
  RegionPointer parent = make_region("P", 0, 0xFF, CodeRegion);
  RegionPointer sub = make_subregion(parent, "S", 0x80, 0x8F);
  SegmentPointer seg = make_segment("fast", 1, {sub});
  InputSectionPointer a = in_segment(make_code("fast", 8), seg);
  InputSectionPointer b = in_segment(make_code("fast", 8), seg);
  InputSectionPointer c = in_segment(make_code("fast", 1), seg);
  ASSERT_TRUE(a->pack());
  ASSERT_TRUE(b->pack());
  EXPECT_FALSE(c->pack()); // the subregion is full; the parent is not
  EXPECT_EQ(address_in(parent, a.get()), 0x80000080u);
  EXPECT_EQ(address_in(parent, b.get()), 0x80000088u);
  EXPECT_EQ(address_in(sub, b.get()), 0x80000088u);
  EXPECT_EQ(sub->space_used(), 16u);
  EXPECT_EQ(parent->space_used(), 16u);
  // The subregion holds them only for itself: no sections of its own to
  // hand out or report.
  EXPECT_TRUE(sub->get_sections().empty());
  EXPECT_TRUE(sub->report_usage().empty());
  EXPECT_EQ(parent->get_sections().size(), 2u);
}

TEST(SegmentPack, ParentPlacementsLimitTheSubregion) {
  RegionPointer parent = make_region("P", 0, 0xFF);
  RegionPointer sub = make_subregion(parent, "S", 0x10, 0x1F);
  ASSERT_TRUE(parent->pack(make_section("wide", 0x18))); // 0..0x17
  EXPECT_EQ(sub->space_used(), 8u);
  InputSectionPointer s = make_section("s", 8);
  EXPECT_FALSE(sub->could_pack(*s)); // exactly fills the tail
  EXPECT_TRUE(sub->could_pack(*make_section("s", 7)));
  // Placements in the parent below the subregion do not count as room in it.
  EXPECT_FALSE(sub->could_pack(*make_section("s", 9)));
  ASSERT_TRUE(sub->pack(s));
  EXPECT_EQ(address_in(parent, s.get()), 0x18u);
  EXPECT_FALSE(sub->really_pack(make_section("more", 1))); // never past its end
}

TEST(SubRegionConstruction, BoundsOutsideTheParent) {
  struct Case {
    uint32_t start, end;
    const char *messages;
  };
  const Case cases[] = {
      {0x10, 0x20, ""},
      {0x0F, 0x20, "Error: Subregion S starts before parent region P\n"},
      {0x10, 0x101, "Error: Subregion S ends after parent region P\n"},
      {0x0, 0xFFFF, "Error: Subregion S starts before parent region P\n"
                    "Error: Subregion S ends after parent region P\n"},
  };
  RegionPointer parent = make_region("P", 0x10, 0x100, CodeRegion);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.messages);
    Diagnostics d;
    RegionPointer sub = make_subregion(parent, "S", c.start, c.end);
    EXPECT_EQ(d.text(), c.messages);
    EXPECT_EQ(sub->get_type(), CodeRegion);
    EXPECT_EQ(sub->get_start(), c.start | Region::codebit);
    // A subregion reaching outside its parent still answers sanely.
    EXPECT_EQ(sub->space_used(), 0u);
    EXPECT_EQ(sub->guesstimate_free_space_after_relax(), INT32_MIN);
  }
}

TEST(SegmentOverPack, LargestEstimateFirst) {
  // R1 is small and full; R2 is bigger but fuller; R3 has most room.
  RegionPointer r1 = make_region("R1", 0, 0xF, CodeRegion);
  RegionPointer r2 = make_region("R2", 0x100, 0x1FF, CodeRegion);
  RegionPointer r3 = make_region("R3", 0x1000, 0x10FF, CodeRegion);
  ASSERT_TRUE(r1->pack(make_code("x", 0x10)));
  ASSERT_TRUE(r2->pack(make_code("x", 0xF0)));
  ASSERT_TRUE(r3->pack(make_code("x", 0xC0)));
  SegmentPointer seg = make_segment("code", 1, {r1, r2, r3});
  InputSectionPointer s = in_segment(make_code("code", 0x50, 2), seg);
  EXPECT_FALSE(s->pack());
  ASSERT_TRUE(s->over_pack());
  // First aligned address after the last section, past R3's end.
  EXPECT_EQ(address_in(r3, s.get()), 0x800010C0u);
  EXPECT_EQ(r3->space_used_in(r3->get_end(), 0xFFFFFFFF), 0x11u); // 0x10FF..0x110F
}

TEST(SegmentOverPack, TiesKeepTheDeclaredOrderAndSubregionsComeLast) {
  RegionPointer parent = make_region("P", 0x10000, 0x1FFFF, CodeRegion);
  RegionPointer sub = make_subregion(parent, "S", 0x10000, 0x100FF);
  RegionPointer a = make_region("A", 0, 0xF, CodeRegion);
  RegionPointer b = make_region("B", 0x100, 0x10F, CodeRegion);
  SegmentPointer seg = make_segment("code", 1, {sub, a, b});
  InputSectionPointer s = in_segment(make_code("code", 0x20), seg);
  ASSERT_TRUE(s->over_pack());
  EXPECT_TRUE(address_in(a, s.get()).has_value());
  EXPECT_FALSE(address_in(parent, s.get()).has_value());
}

TEST(SegmentOverPack, NeverWrapsPastTheTop) {
  RegionPointer top = make_region("T", 0x7FFFFF00, 0x7FFFFFFF, CodeRegion);
  RegionPointer sub_parent = make_region("P", 0, 0xFF, CodeRegion);
  RegionPointer sub = make_subregion(sub_parent, "S", 0, 0xF);
  ASSERT_TRUE(top->pack(make_code("x", 0xF0)));
  SegmentPointer seg = make_segment("code", 1, {top, sub});
  InputSectionPointer fits = in_segment(make_code("code", 0x10), seg);
  ASSERT_TRUE(fits->over_pack());
  EXPECT_EQ(address_in(top, fits.get()), 0xFFFFFFF0u);
  InputSectionPointer too_big = in_segment(make_code("code", 0x11), seg);
  EXPECT_FALSE(too_big->over_pack());
  EXPECT_EQ(top->placed().size(), 2u);
  EXPECT_TRUE(sub_parent->empty());
}

} // namespace
