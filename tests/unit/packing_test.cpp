#include "engine_fixture.h"

#include "globals.h"
#include "overlayinfosection.h"
#include "overlayinfosegment.h"
#include "pack_sections.h"

#include <vector>

using namespace engine_test;

namespace {

TEST(PackSections, EmptyListDoesNothing) {
  SectionList none;
  Diagnostics d;
  pack_sections(none, RegionPointer());
  EXPECT_EQ(d.text(), "");
  EXPECT_TRUE(none.empty());
}

TEST(PackSections, EqualSectionsKeepListOrder) {
  RegionPointer r = make_region("R", 0, 0xFF);
  SegmentPointer seg = make_segment("d", 1, {r});
  std::vector<InputSectionPointer> sections;
  SectionList list;
  for (int i = 0; i < 4; ++i) {
    sections.push_back(in_segment(make_section("d", 4, 1), seg));
    list.push_back(sections.back());
  }
  pack_sections(list, RegionPointer());
  EXPECT_TRUE(list.empty());
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(address_in(r, sections[i].get()), static_cast<uint32_t>(4 * i)) << i;
}

// Each row: sections in list order (segment index, size, alignment) and
// the order in which they must end up in the one region they share.
TEST(PackSections, PackingOrderDecidesPlacement) {
  struct Wanted {
    int segment; // 0: priority 1, 1: priority 2, 2: priority 1 balanced
    uint32_t size, alignment;
  };
  struct Case {
    const char *what;
    std::vector<Wanted> sections;
    std::vector<int> order; // indices into sections, by ascending address
  };
  const Case cases[] = {
      {"priority first", {{1, 8, 3}, {0, 1, 0}}, {1, 0}},
      {"balanced after unbalanced", {{2, 8, 3}, {0, 1, 0}}, {1, 0}},
      {"larger alignment first", {{0, 4, 0}, {0, 4, 2}, {0, 4, 1}}, {1, 2, 0}},
      {"larger size first", {{0, 1, 0}, {0, 3, 0}, {0, 2, 0}}, {1, 2, 0}},
      {"ties in list order", {{0, 2, 1}, {0, 2, 1}, {0, 2, 1}}, {0, 1, 2}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RegionPointer r = make_region("R", 0, 0xFF);
    SegmentPointer segments[] = {make_segment("a", 1, {r}), make_segment("b", 2, {r}),
                                 make_segment("c", 1, {r}, {Balanced})};
    std::vector<InputSectionPointer> sections;
    SectionList list;
    for (const Wanted &s : c.sections) {
      sections.push_back(in_segment(make_section("s", s.size, s.alignment), segments[s.segment]));
      list.push_back(sections.back());
    }
    pack_sections(list, RegionPointer());
    std::vector<int> order;
    for (const PlacedSection &entry : r->placed())
      for (size_t i = 0; i < sections.size(); ++i)
        if (entry.section.get() == sections[i].get())
          order.push_back(static_cast<int>(i));
    EXPECT_EQ(order, c.order);
  }
}

// The order is re-evaluated after every placement: once K fills most of
// R2, Y (which could also use R2) becomes the more constrained and goes
// before X, although X is bigger.
TEST(PackSections, OrderIsRecomputedAfterEachPlacement) {
  RegionPointer r1 = make_region("R1", 0x100, 0x1FF);
  RegionPointer r2 = make_region("R2", 0, 15);
  RegionPointer r3 = make_region("R3", 0x200, 0x2FF);
  InputSectionPointer x = in_segment(make_section("x", 8), make_segment("x", 1, {r1, r3}));
  InputSectionPointer y = in_segment(make_section("y", 6), make_segment("y", 1, {r1, r2}));
  InputSectionPointer k = in_segment(make_section("k", 12), make_segment("k", 1, {r2}));
  SectionList list = {x, y, k};
  pack_sections(list, RegionPointer());
  EXPECT_EQ(address_in(r2, k.get()), 0u);
  EXPECT_EQ(address_in(r1, y.get()), 0x100u);
  EXPECT_EQ(address_in(r1, x.get()), 0x106u);
}

TEST(PackSections, DataThatFitsNowhereIsReported) {
  RegionPointer r = make_region("R", 0, 0xFF);
  SegmentPointer seg = make_segment("d", 1, {r});
  InputSectionPointer big =
      in_segment(make_section("d?big", 300, 2, data_flags, "m.o", "lib.a"), seg);
  InputSectionPointer next = in_segment(make_section("d", 10), seg);
  SectionList list = {big, next};
  Diagnostics d;
  pack_sections(list, RegionPointer());
  EXPECT_EQ(d.text(), "Error: Couldn't find any space for section d?big from lib.a(m.o).\n"
                      "Error: Needed 300 bytes at a 2**2 byte boundary.\n");
  EXPECT_EQ(d.errors(), 2);
  EXPECT_EQ(address_in(r, next.get()), 0u);
  EXPECT_EQ(r->placed().size(), 1u);
  EXPECT_TRUE(list.empty());
}

TEST(PackSections, CodeIsOverPackedWithoutAnOverflowRegion) {
  RegionPointer r1 = make_region("R1", 0, 0x3F, CodeRegion);
  RegionPointer r2 = make_region("R2", 0x100, 0x17F, CodeRegion);
  SegmentPointer seg = make_segment("code", 1, {r1, r2});
  InputSectionPointer big = in_segment(make_code("code", 0x100, 1), seg);
  SectionList list = {big};
  Diagnostics d;
  pack_sections(list, RegionPointer());
  EXPECT_EQ(d.text(), "");
  // R2 is the larger, so its estimate is the larger.
  EXPECT_EQ(address_in(r2, big.get()), 0x80000100u);
}

TEST(PackSections, CodeGoesToTheOverflowRegionWhenGiven) {
  RegionPointer r = make_region("R", 0, 0x3F, CodeRegion);
  RegionPointer overflow = make_region("__Overflow__", 0x40000000, 0x7FFFFFFF, CodeRegion);
  SegmentPointer seg = make_segment("code", 1, {r});
  InputSectionPointer big = in_segment(make_code("code", 0x100, 1), seg);
  SectionList list = {big};
  Diagnostics d;
  pack_sections(list, overflow);
  EXPECT_EQ(d.text(), "");
  EXPECT_EQ(address_in(overflow, big.get()), 0xC0000000u);
  EXPECT_TRUE(r->empty());
}

TEST(PackSections, FullOverflowRegionIsReportedAndNotOverPacked) {
  RegionPointer r = make_region("R", 0, 0x3F, CodeRegion);
  RegionPointer overflow = make_region("__Overflow__", 0x1000, 0x10FF, CodeRegion);
  SegmentPointer seg = make_segment("code", 1, {r});
  InputSectionPointer big = in_segment(make_code("code", 0x101, 0, "main.o"), seg);
  SectionList list = {big};
  Diagnostics d;
  pack_sections(list, overflow);
  EXPECT_EQ(d.text(), "Error: Couldn't find any space for section code from main.o.\n"
                      "Error: Needed 257 bytes at a 2**0 byte boundary.\n");
  EXPECT_TRUE(r->empty());
  EXPECT_TRUE(overflow->empty());
}

TEST(PackSections, CodeThatWouldPassTheTopIsReported) {
  RegionPointer r = make_region("R", 0x7FFFFF00, 0x7FFFFFFF, CodeRegion);
  SegmentPointer seg = make_segment("code", 1, {r});
  InputSectionPointer big = in_segment(make_code("code", 0x101), seg);
  SectionList list = {big};
  Diagnostics d;
  pack_sections(list, RegionPointer());
  EXPECT_EQ(d.errors(), 2);
  EXPECT_TRUE(r->empty());
}

TEST(PackSections, OverlayInformationNeverOverflows) {
  RegionPointer ram = make_region("RAM", 0, 3);
  RegionPointer code = make_region("CODE", 0, 0xFF, CodeRegion);
  RegionPointer overflow = make_region("__Overflow__", 0x40000000, 0x7FFFFFFF, CodeRegion);
  RegionMap regions = {{"RAM", ram}, {"CODE", code}};
  for (int i = 0; i < 5; ++i)
    regions["ov" + std::to_string(i)] = code->new_overlay("ov" + std::to_string(i), 32);
  OverlayInfoSegmentPointer seg(new OverlayInfoSegment("(overlay info)", 1, {}, {ram}));
  const int saved = octets_per_data_address;
  octets_per_data_address = 1;
  OverlayInfoSectionPointer info = seg->make_section(regions);
  octets_per_data_address = saved;
  ASSERT_EQ(info->get_size(), 5u);
  SectionList list = {SectionPointer(info)};
  Diagnostics d;
  pack_sections(list, overflow);
  EXPECT_EQ(d.text(), "Error: Couldn't find any space for section (overlay info) from .\n"
                      "Error: Needed 5 bytes at a 2**0 byte boundary.\n");
  EXPECT_TRUE(overflow->empty());
}

} // namespace
