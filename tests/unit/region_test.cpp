#include "engine_fixture.h"

#include <cstdio>
#include <memory>

using namespace engine_test;

namespace {

TEST(RegionConstruction, CodeBitOnlyForCode) {
  struct Case {
    RegionType type;
    uint32_t start, end, want_start, want_end;
  };
  const Case cases[] = {
      {CodeRegion, 0x0, 0xFFFF, 0x80000000, 0x8000FFFF},
      {DataRegion, 0x0, 0xFFFF, 0x0, 0xFFFF},
      {NoLoadRegion, 0x10, 0x20, 0x10, 0x20},
      {CodeRegion, 0x80000010, 0x80000020, 0x80000010, 0x80000020},
  };
  for (const Case &c : cases) {
    RegionPointer r = make_region("R", c.start, c.end, c.type);
    EXPECT_EQ(r->get_start(), c.want_start);
    EXPECT_EQ(r->get_end(), c.want_end);
    EXPECT_EQ(r->is_code(), c.type == CodeRegion);
    EXPECT_TRUE(r->empty());
    EXPECT_FALSE(r->is_overlaid());
    EXPECT_FALSE(r->is_overlay());
    EXPECT_EQ(r->output_name(), "R");
  }
}

TEST(RegionOrder, LowestAddressLessThan) {
  RegionPointer low = make_region("low", 0x10, 0x20);
  RegionPointer high = make_region("high", 0x7FFFFFFF, 0x80000000);
  RegionPointer code = make_region("code", 0x0, 0x10, CodeRegion); // 0x80000000
  Region::LowestAddressLessThan less;
  EXPECT_TRUE(less(low, high));
  EXPECT_FALSE(less(high, low));
  EXPECT_TRUE(less(high, code)); // unsigned comparison
  EXPECT_FALSE(less(low, low));
}

// First fit: each row packs sections of (size, alignment) in order into a
// region [start, end] and expects their addresses (or no fit).
TEST(RegionPackIn, FirstFit) {
  struct Placement {
    uint32_t size, alignment;
    std::optional<uint32_t> address;
  };
  struct Case {
    const char *what;
    uint32_t start, end;
    std::vector<Placement> sections;
  };
  const Case cases[] = {
      {"aligned from an unaligned start", 0x5, 0xFF, {{0x10, 2, 0x8}, {0x10, 2, 0x18}}},
      {"packed end to end", 0, 0xFF, {{3, 0, 0}, {5, 0, 3}, {1, 0, 8}}},
      {"alignment skips units", 0, 0xFF, {{3, 0, 0}, {4, 3, 8}, {1, 0, 3}}},
      {"exact fill of the region", 0, 9, {{10, 0, 0}, {1, 0, std::nullopt}}},
      {"one too many", 0, 9, {{11, 0, std::nullopt}, {10, 0, 0}}},
      {"alignment pushes past the end", 0, 9, {{1, 0, 0}, {2, 3, 8}, {3, 3, std::nullopt}}},
      {"size 0 fits at the first aligned address", 0, 9, {{0, 2, 0}, {10, 0, 0}}},
      {"region at the top of the address space", 0xFFFFFFF0, 0xFFFFFFFF,
       {{0x10, 0, 0xFFFFFFF0}, {1, 0, std::nullopt}}},
      {"no wrap past 0xFFFFFFFF", 0xFFFFFFF0, 0xFFFFFFFF, {{0x8, 0, 0xFFFFFFF0},
                                                          {0x8, 4, std::nullopt},
                                                          {0x9, 0, std::nullopt},
                                                          {0x8, 0, 0xFFFFFFF8}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RegionPointer r = make_region("R", c.start, c.end);
    for (const Placement &p : c.sections) {
      InputSectionPointer s = make_section("s", p.size, p.alignment);
      uint32_t address = 0xDEADBEEF;
      const bool placed = r->pack_in(s, r->get_start(), r->get_end(), address);
      EXPECT_EQ(placed, p.address.has_value());
      if (placed) {
        EXPECT_EQ(address, *p.address);
      }
      EXPECT_EQ(address_in(r, s.get()), p.address);
    }
    r->check();
  }
}

TEST(RegionPackIn, FillsHoles) {
  RegionPointer r = make_region("R", 0, 0xFF);
  InputSectionPointer a = make_section("a", 4), b = make_section("b", 4);
  uint32_t address;
  ASSERT_TRUE(r->pack_in(a, 0, 0xFF, address));
  ASSERT_TRUE(r->pack_in(b, 0x10, 0xFF, address)); // leaves a hole 4..0xF
  EXPECT_EQ(address, 0x10u);
  InputSectionPointer fits = make_section("fits", 12), too_big = make_section("big", 13);
  ASSERT_TRUE(r->pack(fits));
  EXPECT_EQ(address_in(r, fits.get()), 4u);
  ASSERT_TRUE(r->pack(too_big));
  EXPECT_EQ(address_in(r, too_big.get()), 0x14u);
  // The list is kept in address order, with `from` remembered.
  std::vector<uint32_t> addresses, froms;
  for (const PlacedSection &e : r->placed()) {
    addresses.push_back(e.address);
    froms.push_back(e.from);
  }
  EXPECT_EQ(addresses, (std::vector<uint32_t>{0, 4, 0x10, 0x14}));
  EXPECT_EQ(froms, (std::vector<uint32_t>{0, 0, 0x10, 0}));
  r->check();
}

TEST(RegionPackIn, ReallyPackGoesPastTheEnd) {
  RegionPointer r = make_region("R", 0, 9, CodeRegion);
  InputSectionPointer a = make_code("a", 8), b = make_code("b", 8, 2);
  ASSERT_TRUE(r->pack(a));
  EXPECT_FALSE(r->pack(b));
  ASSERT_TRUE(r->really_pack(b));
  EXPECT_EQ(address_in(r, b.get()), 0x80000008u);
  // Nothing fits past 0xFFFFFFFF, not even by over-packing.
  RegionPointer top = make_region("top", 0x7FFFFFF0, 0x7FFFFFFF, CodeRegion);
  InputSectionPointer big = make_code("big", 0x11);
  EXPECT_FALSE(top->really_pack(big));
  EXPECT_TRUE(top->empty());
}

// A query for a section that exactly fills the tail of the range answers
// no; the placement itself accepts it.
TEST(RegionCouldPack, ExactFillOfTheTail) {
  struct Case {
    uint32_t placed_size; // placed first at the start (0: nothing)
    uint32_t size, alignment;
    bool could;
  };
  // Region [0, 15].
  const Case cases[] = {
      {0, 16, 0, false}, {0, 15, 0, true},  {4, 12, 0, false},
      {4, 11, 0, true},  {4, 8, 3, false},  {4, 7, 3, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.placed_size << " " << c.size << " " << c.alignment);
    RegionPointer r = make_region("R", 0, 15);
    if (c.placed_size) {
      ASSERT_TRUE(r->pack(make_section("first", c.placed_size)));
    }
    InputSectionPointer s = make_section("s", c.size, c.alignment);
    EXPECT_EQ(r->could_pack(*s), c.could);
    EXPECT_TRUE(r->pack(s)) << "the placement accepts what the query refused";
  }
}

TEST(RegionCouldPack, GapBeforeAnEntryCountsInFull) {
  RegionPointer r = make_region("R", 0, 0xFF);
  uint32_t address;
  ASSERT_TRUE(r->pack_in(make_section("late", 0xF0), 0x10, 0xFF, address));
  EXPECT_TRUE(r->could_pack(*make_section("s", 0x10)));
  EXPECT_FALSE(r->could_pack(*make_section("s", 0x11)));
  // From 1, alignment 5 first allows 0x20, inside the placed section.
  EXPECT_FALSE(r->could_pack_in(*make_section("s", 0x10, 5), 1, 0xFF));
}

// A placement lying wholly below the range still moves the walk to its end,
// so the answer counts the room between that placement and `from` as well:
// a subregion above its parent's placements can be told that a section fits
// that first fit would not place there. The packing order relies on these
// answers as they are.
TEST(RegionCouldPack, PlacementBelowTheRangeRestartsTheWalk) {
  RegionPointer r = make_region("R", 0, 99);
  uint32_t address = 0;
  ASSERT_TRUE(r->pack_in(make_section("low", 10), 0, 99, address));
  EXPECT_TRUE(r->could_pack_in(*make_section("s", 60), 50, 99)); // 99 - 10 > 60
  EXPECT_FALSE(r->pack_in(make_section("s", 60), 50, 99, address));
}

TEST(RegionCouldPack, CacheAnswersAndIsEmptiedByPlacement) {
  RegionPointer r = make_region("R", 0, 99);
  InputSectionPointer s = make_section("s", 50, 1);
  EXPECT_TRUE(r->could_pack(*s));
  ASSERT_EQ(r->gap_cache().size(), 1u);
  EXPECT_EQ(r->gap_cache()[0].size, 99u);
  EXPECT_EQ(r->gap_cache()[0].alignment, 1u);
  // The same question again, and a smaller one, come from the cache.
  EXPECT_TRUE(r->could_pack(*s));
  EXPECT_TRUE(r->could_pack(*make_section("small", 10, 0)));
  EXPECT_EQ(r->gap_cache().size(), 1u);
  // Too big for a gap found at the same alignment and range: a refusal
  // from the cache.
  EXPECT_FALSE(r->could_pack(*make_section("huge", 100, 1)));
  EXPECT_EQ(r->gap_cache().size(), 1u);
  // Another alignment: searched, one more entry, which then answers.
  EXPECT_FALSE(r->could_pack(*make_section("huge0", 100, 0)));
  EXPECT_EQ(r->gap_cache().size(), 2u);
  EXPECT_FALSE(r->could_pack(*make_section("huge0b", 120, 0)));
  EXPECT_EQ(r->gap_cache().size(), 2u);
  // Placing anything throws the cache away; the next query searches again.
  ASSERT_TRUE(r->pack(make_section("fill", 60)));
  EXPECT_TRUE(r->gap_cache().empty());
  EXPECT_FALSE(r->could_pack(*s));
  EXPECT_EQ(r->gap_cache().size(), 1u);
  EXPECT_EQ(r->gap_cache()[0].size, 39u); // tail from 60: 99 - 60
  r->clear();
  EXPECT_TRUE(r->gap_cache().empty());
  EXPECT_TRUE(r->could_pack(*s));
}

TEST(RegionCouldPack, CacheEntryOfASmallerRangeAnswersYes) {
  RegionPointer r = make_region("R", 0, 99);
  InputSectionPointer s = make_section("s", 10, 2);
  EXPECT_TRUE(r->could_pack_in(*s, 20, 40)); // gap 40 - 20 = 20
  ASSERT_EQ(r->gap_cache().size(), 1u);
  // Alignment 1 <= 2 and [20, 40] within [0, 99]: yes, from the cache.
  EXPECT_TRUE(r->could_pack(*make_section("t", 20, 1)));
  EXPECT_EQ(r->gap_cache().size(), 1u);
  // Same size, but the range is not the same: searched.
  EXPECT_TRUE(r->could_pack(*make_section("u", 21, 2)));
  EXPECT_EQ(r->gap_cache().size(), 2u);
}

// A section ending at 0xFFFFFFFF leaves no room after it: the gap search
// must not wrap round to address 0.
TEST(RegionCouldPack, NoWrapAtTheTopOfTheAddressSpace) {
  RegionPointer r = make_region("R", 0xFFFFFFF0, 0xFFFFFFFF);
  uint32_t address;
  ASSERT_TRUE(r->pack_in(make_section("top", 8), 0xFFFFFFF8, 0xFFFFFFFF, address));
  EXPECT_TRUE(r->could_pack(*make_section("low", 8)));
  EXPECT_FALSE(r->could_pack(*make_section("low", 9)));
  ASSERT_TRUE(r->pack(make_section("low", 8)));
  EXPECT_FALSE(r->could_pack(*make_section("one", 1)));
  EXPECT_FALSE(r->could_pack(*make_section("aligned", 1, 4)));
  EXPECT_EQ(r->space_used(), 16u);
  // 16 * 0.05 + (15 - 16) - 0.95 * 1 (the last unit counts as overrun)
  EXPECT_EQ(r->guesstimate_free_space_after_relax(), -1);
}

TEST(RegionCheckDeathTest, OverPackedRegionBreaksTheEndInvariant) {
  RegionPointer r = make_region("R", 0, 9, CodeRegion);
  ASSERT_TRUE(r->pack(make_code("a", 10)));
  r->check();
  ASSERT_TRUE(r->really_pack(make_code("b", 1)));
  EXPECT_DEATH(r->check(), "address <= end \\+ 1");
}

TEST(RegionSpaceUsed, CountsUnitsWithinTheRange) {
  RegionPointer r = make_region("R", 0, 99);
  uint32_t address;
  ASSERT_TRUE(r->pack_in(make_section("a", 10), 0, 99, address));  // 0..9
  ASSERT_TRUE(r->pack_in(make_section("b", 10), 20, 99, address)); // 20..29
  struct Case {
    uint32_t from, to, used;
  };
  const Case cases[] = {{0, 99, 20}, {0, 9, 10}, {5, 24, 10}, {10, 19, 0},
                        {29, 29, 1}, {30, 99, 0}, {9, 20, 2}};
  for (const Case &c : cases)
    EXPECT_EQ(r->space_used_in(c.from, c.to), c.used) << c.from << ".." << c.to;
  EXPECT_EQ(r->space_used(), 20u);
}

TEST(RegionEstimate, GuesstimateFreeSpaceAfterRelax) {
  struct Case {
    const char *what;
    uint32_t start, end;
    std::vector<uint32_t> sizes; // packed end to end from start
    bool over_pack_last;
    int32_t estimate;
  };
  const Case cases[] = {
      {"empty 0..99", 0, 99, {}, false, 99},
      // used 40: 40 * 0.05 + (99 - 40) = 61
      {"partly used", 0, 99, {40}, false, 61},
      // used 100 (counts the last unit twice with the overrun): 5 - 1 - overrun 11 * 0.95
      {"over-packed", 0, 99, {90, 20}, true, static_cast<int32_t>(100 * 0.05 - 1 - 11 * 0.95)},
      {"huge region saturates", 0, 0xFFFFFFFF, {}, false, INT32_MAX},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RegionPointer r = make_region("R", c.start, c.end);
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      InputSectionPointer s = make_section("s", c.sizes[i]);
      if (c.over_pack_last && i + 1 == c.sizes.size())
        ASSERT_TRUE(r->really_pack(s));
      else
        ASSERT_TRUE(r->pack(s));
    }
    EXPECT_EQ(r->guesstimate_free_space_after_relax(), c.estimate);
  }
}

TEST(RegionClear, ReturnsSectionsInAddressOrder) {
  RegionPointer r = make_region("R", 0, 99);
  InputSectionPointer a = make_section("a", 4), b = make_section("b", 4);
  uint32_t address;
  ASSERT_TRUE(r->pack_in(b, 50, 99, address));
  ASSERT_TRUE(r->pack_in(a, 0, 99, address));
  SectionList copy = r->get_sections();
  ASSERT_EQ(copy.size(), 2u);
  EXPECT_EQ(copy.front().get(), a.get());
  EXPECT_FALSE(r->empty());
  SectionList taken = r->clear();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken.front().get(), a.get());
  EXPECT_EQ(taken.back().get(), b.get());
  EXPECT_TRUE(r->empty());
  EXPECT_TRUE(r->get_sections().empty());
}

TEST(RegionUsage, PerDisplayFile) {
  RegionPointer r = make_region("CODE", 0, 0xFFF, CodeRegion);
  ASSERT_TRUE(r->pack(make_section(".text", 0x20, 0, code_flags, "main.o")));
  ASSERT_TRUE(r->pack(make_section(".text", 0x10, 0, code_flags, "util.o")));
  ASSERT_TRUE(r->pack(make_section(".text", 0x30, 0, code_flags, "sin.o", "lib.a")));
  ASSERT_TRUE(r->pack(make_section(".text2", 0x5, 0, code_flags, "main.o")));
  ASSERT_TRUE(r->pack(make_section(".x", 0x7, 0, code_flags, "")));
  const FileToUsageMap want = {
      {"<no-object>", 7}, {"lib.a(sin.o)", 0x30}, {"main.o", 0x25}, {"util.o", 0x10}};
  EXPECT_EQ(r->report_usage(), want);
  EXPECT_TRUE(make_region("EMPTY", 0, 9)->report_usage().empty());
}

TEST(RegionPhdr, Flags) {
  struct Case {
    RegionType type;
    unsigned id;
    int flags;
  };
  const Case cases[] = {{CodeRegion, 0, 7},         {DataRegion, 0, 6},
                        {NoLoadRegion, 0, 6},       {CodeRegion, 3, 0x307},
                        {DataRegion, 0xFF, 0xFF06}, {DataRegion, 0x1FF, 0xFF06}};
  for (const Case &c : cases)
    EXPECT_EQ(make_region("R", 0, 9, c.type)->phdr_flags(c.id), c.flags) << c.id;
}

TEST(RegionOverlays, NumberingAndMasks) {
  RegionPointer code = make_region("CODE", 0, 0xFFFF, CodeRegion);
  OverlayPointer first = code->new_overlay("ov1", 32);
  ASSERT_TRUE(first);
  EXPECT_TRUE(code->is_overlaid());
  EXPECT_EQ(first->get_start(), 0x81000000u);
  EXPECT_EQ(first->get_end(), 0x8100FFFFu);
  EXPECT_TRUE(first->is_overlay());
  EXPECT_EQ(first->get_type(), CodeRegion);

  RegionPointer data = make_region("DATA", 0x100, 0x1FF);
  std::vector<OverlayPointer> overlays;
  for (int i = 1; i <= 32; ++i) {
    Diagnostics quiet;
    overlays.push_back(data->new_overlay("ov", 24));
    EXPECT_EQ(quiet.errors(), 0);
  }
  EXPECT_EQ(overlays[1]->get_start(), 0x02000100u);
  EXPECT_EQ(overlays[31]->get_start(), 0x20000100u);
  Diagnostics d;
  OverlayPointer too_many = data->new_overlay("ov33", 24);
  EXPECT_EQ(d.text(), "Error: Too many overlays in region DATA. The maximum is 32 per region.\n");
  ASSERT_TRUE(too_many);
  EXPECT_EQ(too_many->get_start(), 0x21000100u);
  EXPECT_EQ(too_many->get_end(), 0x210001FFu);
  // The 34th goes on quietly.
  Diagnostics d2;
  EXPECT_EQ(data->new_overlay("ov34", 24)->get_start(), 0x22000100u);
  EXPECT_EQ(d2.errors(), 0);
}

TEST(RegionOverlays, ConstructionMessages) {
  struct Case {
    RegionType type;
    unsigned bits;
    phdr_word_width width;
    const char *message; // "" for none
  };
  const Case cases[] = {
      {CodeRegion, 32, phdr_flags_32bits, ""},
      {DataRegion, 16, phdr_flags_16bits, ""},
      {NoLoadRegion, 24, phdr_flags_24bits, ""},
      {DataRegion, 32, phdr_flags_32bits, "Error: Data regions must be 16 or 24 bits wide.\n"},
      {NoLoadRegion, 32, phdr_flags_32bits, "Error: Data regions must be 16 or 24 bits wide.\n"},
      {CodeRegion, 24, phdr_flags_24bits, "Error: Code regions must have be 32 bits wide.\n"},
      {CodeRegion, 16, phdr_flags_16bits, "Error: Code regions must have be 32 bits wide.\n"},
      {CodeRegion, 8, phdr_flags_unspecified, "Error: Word size must be 16, 24 or 32.\n"},
      {DataRegion, 0, phdr_flags_unspecified, "Error: Word size must be 16, 24 or 32.\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.bits);
    Diagnostics d;
    OverlayPointer o(new Overlay("ov", 0, 9, c.type, c.bits));
    EXPECT_EQ(d.text(), c.message);
    EXPECT_EQ(o->get_width(), c.width);
  }
}

TEST(RegionOverlays, PhdrFlags) {
  struct Case {
    RegionType type;
    unsigned bits, id;
    int flags;
  };
  const Case cases[] = {
      {CodeRegion, 32, 0, 1 | 4 | (3 << 3)},
      {DataRegion, 16, 0, 4 | (1 << 3)},
      {DataRegion, 24, 2, 4 | (2 << 3) | 0x200},
      {NoLoadRegion, 24, 0x100, 4 | (2 << 3)},
  };
  for (const Case &c : cases) {
    OverlayPointer o(new Overlay("ov", 0, 9, c.type, c.bits));
    EXPECT_EQ(o->phdr_flags(c.id), c.flags);
    EXPECT_EQ(o->phdr_flags(c.id) & 2, 0);
  }
}

TEST(RegionOverlays, NotFromSubregionsOrOverlays) {
  RegionPointer parent = make_region("P", 0, 99);
  RegionPointer sub = make_subregion(parent, "S", 10, 20);
  OverlayPointer ov = parent->new_overlay("O", 16);
  Diagnostics d;
  EXPECT_FALSE(sub->new_overlay("x", 16));
  EXPECT_FALSE(ov->new_overlay("y", 16));
  EXPECT_EQ(d.text(), "Error: An overlay cannot be created in a sub-region.\n"
                      "Error: Cannot create an overlay from another overlay.\n");
  // The parent's counter did not move for the failures.
  EXPECT_EQ(parent->new_overlay("O2", 16)->get_start(), 0x02000000u);
  EXPECT_FALSE(sub->is_overlaid());
}

std::string dump_of(const RegionPointer &r) {
  char *buffer = nullptr;
  size_t length = 0;
  FILE *out = open_memstream(&buffer, &length);
  r->dump(out);
  fclose(out);
  std::string text(buffer, length);
  free(buffer);
  return text;
}

TEST(RegionDump, Format) {
  RegionPointer empty = make_region("R", 0x10, 0x1F);
  EXPECT_EQ(dump_of(empty), "00000010 ----------------");

  RegionPointer r = make_region("R", 0x100, 0x13F);
  uint32_t address;
  ASSERT_TRUE(r->pack_in(make_section("a", 3), 0x102, 0x13F, address));
  ASSERT_TRUE(r->pack_in(make_section("b", 30), 0x105, 0x13F, address));
  EXPECT_EQ(dump_of(r), "00000100 --AAABBBBBBBBBBBBBBBBBBBBBBBBBBB\n"
                        "00000120 BBB-----------------------------\n");

  // A free stretch of more than 1024 units is elided; the column carries on.
  RegionPointer big = make_region("R", 0, 0xFFFF);
  ASSERT_TRUE(big->pack_in(make_section("a", 2), 0, 0xFFFF, address));
  ASSERT_TRUE(big->pack_in(make_section("b", 31), 0x1000, 0xFFFF, address));
  EXPECT_EQ(dump_of(big), "00000000 AA\n         ...\nBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB\n"
                          "0000101e B\n         ...\n");
}

TEST(RegionDump, TopOfTheAddressSpaceEnds) {
  RegionPointer r = make_region("R", 0xFFFFFFFC, 0xFFFFFFFF);
  ASSERT_TRUE(r->pack(make_section("a", 2)));
  EXPECT_EQ(dump_of(r), "fffffffc AA--");
}

TEST(RegionDump, LettersCycle) {
  RegionPointer r = make_region("R", 0, 32);
  for (int i = 0; i < 33; ++i)
    ASSERT_TRUE(r->pack(make_section("s", 1)));
  EXPECT_EQ(dump_of(r), "00000000 ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF\n"
                        "00000020 G");
}

} // namespace
