#include "engine_fixture.h"
#include "overlayinfosegment.h"
#include "segment_index.h"

#include <algorithm>
#include <vector>

using namespace engine_test;

namespace {

InputSectionPointer from_record(const std::string &name, uint64_t octets, uint32_t opb,
                                uint32_t flags = 0, uint32_t alignment = 0) {
  SectionRecord record;
  record.name = name;
  record.size_in_octets = octets;
  record.octets_per_byte = opb;
  record.flags = flags;
  record.alignment_power = alignment;
  return InputSectionPointer(new InputSection("f.o", "f.o", record));
}

TEST(InputSectionConstruction, SizeInUnits) {
  struct Case {
    uint64_t octets;
    uint32_t opb;
    uint32_t size;
    const char *message;
  };
  const Case cases[] = {
      {12, 4, 3, ""},
      {10, 4, 2, "Error: Size of section .data is not a whole number of words.\n"},
      {3, 4, 0, "Error: Size of section .data is not a whole number of words.\n"},
      {10, 1, 10, ""},
      {0, 4, 0, ""},
      {7, 0, 7, ""}, // a unit of no octets is taken as one octet
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.octets << "/" << c.opb);
    Diagnostics d;
    InputSectionPointer s = from_record(".data", c.octets, c.opb, 0, 3);
    EXPECT_EQ(d.text(), c.message);
    EXPECT_EQ(s->get_size(), c.size);
    EXPECT_EQ(s->get_alignment(), 3u);
    EXPECT_EQ(s->get_name(), ".data");
    EXPECT_FALSE(s->get_segment());
  }
}

TEST(InputSectionConstruction, FlagBits) {
  struct Case {
    uint32_t flags;
    bool code, is_private, tersa;
  };
  const Case cases[] = {
      {0x00000000, false, false, false}, {0x00000010, true, false, false},
      {0x00000011, true, false, false},  {0x40000000, false, true, false},
      {0x80000000, false, false, true},  {0x20000000, false, false, true},
      {0xE0000010, true, true, true},    {0x0000000F, false, false, false},
  };
  for (const Case &c : cases) {
    InputSectionPointer s = from_record("s", 4, 1, c.flags);
    SCOPED_TRACE(testing::Message() << std::hex << c.flags);
    EXPECT_EQ(s->is_code(), c.code);
    EXPECT_EQ(s->is_private(), c.is_private);
    EXPECT_EQ(s->is_tersa(), c.tersa);
    EXPECT_TRUE(s->has_contents());
    EXPECT_EQ(s->get_flags(), c.flags);
  }
}

TEST(SectionIds, TakenFromTheCounterInOrder) {
  const uint32_t first = Section::next_id;
  InputSectionPointer a = make_section("a", 1), b = make_section("b", 1);
  EXPECT_EQ(a->get_id(), first);
  EXPECT_EQ(b->get_id(), first + 1);
  EXPECT_EQ(Section::next_id, first + 2);
  SectionList list = {a, b};
  auto it = std::find_if(list.begin(), list.end(), Section::Id_is(first + 1));
  ASSERT_NE(it, list.end());
  EXPECT_EQ(it->get(), b.get());
  EXPECT_EQ(std::find_if(list.begin(), list.end(), Section::Id_is(first + 2)), list.end());
}

TEST(SectionAlignment, Alignat) {
  struct Case {
    uint32_t alignment, from, want;
  };
  const Case cases[] = {
      {3, 0x13, 0x18}, {0, 0x13, 0x13}, {3, 0x18, 0x18}, {3, 0, 0},
      {4, 0x11, 0x20}, {31, 1, 0x80000000}, {2, 0xFFFFFFFD, 0}, // wraps
  };
  for (const Case &c : cases) {
    InputSectionPointer s = make_section("s", 1, c.alignment);
    EXPECT_EQ(s->alignat(c.from), c.want) << c.alignment << " " << c.from;
  }
  EXPECT_EQ(make_section("s", 1, 2)->alignat64(0xFFFFFFFD), 0x100000000u);
  EXPECT_EQ(make_section("s", 1, 200)->alignat64(1), uint64_t{1} << 40);
  EXPECT_EQ(make_section("s", 1, 200)->alignat64(0), 0u);
}

TEST(SectionAlignment, CircularSegments) {
  struct Case {
    uint32_t size, alignment, want;
  };
  const Case cases[] = {
      {100, 2, 7}, {128, 2, 7}, {129, 2, 8}, {1, 0, 0}, {2, 0, 1},
      {3, 5, 5},   {0, 3, 3},   {0xFFFFFFFF, 0, 32},
  };
  RegionPointer r = make_region("R", 0, 0xFFFF);
  SegmentPointer circular = make_segment("buf", 1, {r}, {Circular});
  SegmentPointer plain = make_segment("buf", 1, {r}, {Keep, Balanced});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.size);
    InputSectionPointer s = make_section("buf", c.size, c.alignment);
    s->set_segment(plain);
    EXPECT_EQ(s->get_alignment(), c.alignment);
    s->set_segment(circular);
    EXPECT_EQ(s->get_alignment(), c.want);
    EXPECT_EQ(s->get_segment().get(), circular.get());
  }
}

TEST(SectionAlignment, SetSizeReappliesAndNeverDecreases) {
  SegmentPointer circular = make_segment("buf", 1, {}, {Keep, Circular});
  InputSectionPointer s = make_section("buf", 100, 0);
  s->set_segment(circular);
  EXPECT_EQ(s->get_alignment(), 7u);
  s->set_size(300);
  EXPECT_EQ(s->get_size(), 300u);
  EXPECT_EQ(s->get_alignment(), 9u);
  s->set_size(10);
  EXPECT_EQ(s->get_alignment(), 9u);
  // Without a circular segment set_size leaves the alignment alone.
  InputSectionPointer t = make_section("t", 100, 1);
  t->set_size(1000);
  EXPECT_EQ(t->get_alignment(), 1u);
}

// Packing order: each row compares two sections that differ in one
// criterion; `first` tells which must be packed first.
TEST(SectionOrder, FiveCriteria) {
  RegionPointer small = make_region("small", 0, 15);
  RegionPointer big = make_region("big", 0x100, 0x1FF);
  SegmentPointer p1 = make_segment("p1", 1, {small, big});
  SegmentPointer p2 = make_segment("p2", 2, {small, big});
  SegmentPointer p1_balanced = make_segment("p1b", 1, {small, big}, {Balanced});
  SegmentPointer p1_one_region = make_segment("p1one", 1, {big});
  struct Side {
    SegmentPointer segment;
    uint32_t size, alignment;
  };
  struct Case {
    const char *what;
    Side a, b;
    int first; // 0: a, 1: b, -1: neither
  };
  const Case cases[] = {
      {"priority before everything", {p2, 100, 8}, {p1, 1, 0}, 1},
      {"unbalanced before balanced", {p1_balanced, 100, 8}, {p1, 1, 0}, 1},
      {"fewer compatible regions first", {p1, 1, 0}, {p1_one_region, 1, 0}, 1},
      {"size decides compatible regions", {p1, 16, 0}, {p1, 8, 0}, 0}, // 16: only big
      {"larger alignment first", {p1_one_region, 1, 2}, {p1_one_region, 1, 4}, 1},
      {"larger size first", {p1_one_region, 3, 2}, {p1_one_region, 5, 2}, 1},
      {"equal in all five", {p1_one_region, 5, 2}, {p1_one_region, 5, 2}, -1},
      {"priority is unsigned", {make_segment("hi", 0x80000000u, {big}), 1, 0}, {p2, 1, 0}, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    InputSectionPointer a = in_segment(make_section("a", c.a.size, c.a.alignment), c.a.segment);
    InputSectionPointer b = in_segment(make_section("b", c.b.size, c.b.alignment), c.b.segment);
    EXPECT_EQ(*a < *b, c.first == 0);
    EXPECT_EQ(*b < *a, c.first == 1);
  }
}

TEST(SectionOrder, CompatibleRegionsFollowTheFill) {
  RegionPointer r1 = make_region("r1", 0, 15), r2 = make_region("r2", 0x100, 0x10F);
  SegmentPointer both = make_segment("both", 1, {r1, r2});
  SegmentPointer only2 = make_segment("only2", 1, {r2});
  InputSectionPointer a = in_segment(make_section("a", 4, 2), both);
  InputSectionPointer b = in_segment(make_section("b", 4, 4), only2);
  EXPECT_TRUE(*b < *a); // 1 region against 2
  ASSERT_TRUE(r1->pack(make_section("fill", 16)));
  EXPECT_TRUE(*b < *a); // now 1 against 1: larger alignment first
  InputSectionPointer c = in_segment(make_section("c", 4, 2), only2);
  EXPECT_FALSE(*a < *c);
  EXPECT_FALSE(*c < *a);
}

TEST(SectionPack, NeedsASegment) {
  InputSectionPointer s = make_code("s", 4);
  EXPECT_FALSE(s->pack());
  EXPECT_FALSE(s->over_pack());
  // A section without a segment ranks after one with.
  InputSectionPointer t = in_segment(make_section("t", 4), make_segment("t", 9, {}));
  EXPECT_TRUE(*t < *s);
  EXPECT_FALSE(*s < *t);
}

TEST(InputSectionMatch, IndistinguishableSections) {
  struct Case {
    const char *file_a, *name_a, *file_b, *name_b;
    bool match;
  };
  const Case cases[] = {
      {"a.o", ".text", "a.obj", ".text", true}, {"a.obj", ".text", "a.o", ".text", true},
      {"a.o", ".text", "a.o", ".text", true},   {"a.o", ".text", "b.o", ".text", false},
      {"a.o", ".text", "a.o", ".TEXT", false},  {"", ".text", "x.o", ".text", true},
      {"a.o", ".text", "ba.o", ".text", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.file_a << ":" << c.name_a << " " << c.file_b << ":"
                                    << c.name_b);
    InputSectionPointer a = make_section(c.name_a, 1, 0, data_flags, c.file_a);
    InputSectionPointer b = make_section(c.name_b, 1, 0, data_flags, c.file_b);
    EXPECT_EQ(a->matches(*b), c.match);
  }
}

TEST(InputSectionMatch, Join) {
  struct Side {
    uint32_t size, alignment;
  };
  struct Case {
    Side a, b;
    uint32_t opb;
    uint32_t size, alignment;
    const char *warning;
  };
  const Case cases[] = {
      {{5, 0}, {8, 2}, 1, 16, 2, ""},
      {{8, 2}, {5, 0}, 1, 16, 2, ""}, // padding for this one to follow the other
      {{3, 0}, {4, 0}, 1, 7, 0, ""},
      {{1, 5}, {1, 5}, 1, 1 + 31 + 1, 5,
       "Warning: Introducing 31 bytes of padding to handle indistinguishable sections:\n"
       "     .data from lib.a(x.o)\n"
       " and .data from y.o.\n"},
      {{16, 5}, {16, 5}, 1, 16 + 16 + 16, 5, ""}, // exactly 16: no warning
      {{1, 5}, {1, 5}, 4, 33, 5,
       "Warning: Introducing 31 words of padding to handle indistinguishable sections:\n"
       "     .data from lib.a(x.o)\n"
       " and .data from y.o.\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.size << "/" << c.a.alignment << " + " << c.b.size
                                    << "/" << c.b.alignment);
    SectionRecord ra{".data", data_flags, uint64_t{c.a.size} * c.opb, c.a.alignment, c.opb};
    SectionRecord rb{".data", data_flags, uint64_t{c.b.size} * c.opb, c.b.alignment, c.opb};
    InputSectionPointer a(new InputSection("x.o", "lib.a", ra));
    InputSectionPointer b(new InputSection("y.o", "y.o", rb));
    Diagnostics d;
    a->join(*b);
    EXPECT_EQ(d.text(), c.warning);
    EXPECT_EQ(a->get_size(), c.size);
    EXPECT_EQ(a->get_alignment(), c.alignment);
    EXPECT_EQ(a->get_filename(), "x.o");
    EXPECT_EQ(a->get_real_filename(), "?");
    EXPECT_EQ(a->get_filename_for_display(), "?(x.o)");
  }
}

TEST(InputSectionMatch, JoinKeepsTheShorterFileName) {
  InputSectionPointer a = make_section(".text", 4, 0, code_flags, "a.obj");
  InputSectionPointer b = make_section(".text", 4, 0, code_flags, "a.o");
  a->join(*b);
  EXPECT_EQ(a->get_filename(), "a.o");
  EXPECT_EQ(a->get_real_filename(), "?"); // the files read differed
  EXPECT_EQ(a->get_size(), 8u);
  InputSectionPointer c = make_section(".text", 4, 0, code_flags, "m.o", "lib.a");
  InputSectionPointer e = make_section(".text", 4, 0, code_flags, "m.obj", "lib.a");
  c->join(*e);
  EXPECT_EQ(c->get_filename_for_display(), "lib.a(m.o)");
}

// The sections of one object share its names; joining one of them into a
// section of another file must leave the others' names as they were.
TEST(InputSectionMatch, JoinLeavesTheSharedNamesOfOtherSections) {
  const ObjectNamesPointer long_names(new ObjectNames("m.obj", "lib.a"));
  const SectionRecord text{".text", code_flags, 4, 0, 1};
  const SectionRecord data{".data", data_flags, 4, 0, 1};
  InputSectionPointer a(new InputSection(long_names, text));
  InputSectionPointer sibling(new InputSection(long_names, data));
  InputSectionPointer b(new InputSection("m.o", "other.a", text));
  a->join(*b);
  EXPECT_EQ(a->get_filename_for_display(), "?(m.o)");
  EXPECT_EQ(sibling->get_filename_for_display(), "lib.a(m.obj)");
  EXPECT_EQ(b->get_filename_for_display(), "other.a(m.o)");
  // Sections sharing names sort by section name.
  const InputSectionPointer same_object_text(new InputSection(long_names, text));
  EXPECT_TRUE(InputSection::FileAndNameLessThan()(sibling, same_object_text));
  EXPECT_FALSE(InputSection::FileAndNameLessThan()(same_object_text, sibling));
}

TEST(InputSectionDisplay, FileNames) {
  EXPECT_EQ(make_section("s", 1, 0, 0, "m.o", "lib.a")->get_filename_for_display(),
            "lib.a(m.o)");
  EXPECT_EQ(make_section("s", 1, 0, 0, "m.o")->get_filename_for_display(), "m.o");
  EXPECT_EQ(make_section("s", 1, 0, 0, "")->get_filename_for_display(), "");
}

TEST(InputSectionOrder, FileAndNameLessThan) {
  std::vector<InputSectionPointer> list = {
      make_section("b", 1, 0, 0, "b.o"),  make_section("a", 1, 0, 0, "b.o"),
      make_section("z", 1, 0, 0, "a.o"),  make_section("B", 1, 0, 0, "b.o"),
      make_section("a", 1, 0, 0, "a.oo"), make_section("ab", 1, 0, 0, "a.o"),
  };
  std::sort(list.begin(), list.end(), InputSection::FileAndNameLessThan());
  std::vector<std::string> order;
  for (const InputSectionPointer &s : list)
    order.push_back(s->get_filename() + ":" + s->get_name());
  EXPECT_EQ(order, (std::vector<std::string>{"a.o:ab", "a.o:z", "a.oo:a", "b.o:B", "b.o:a",
                                             "b.o:b"}));
}

TEST(InputSectionSegment, SetSegmentFrom) {
  RegionPointer r = make_region("R", 0, 0xFF);
  SegmentMap segments = {
      {"code", make_segment("code", 1, {r})},
      {"CODE", make_segment("CODE", 2, {r})},
      {"data", make_segment("data", 3, {r})},
  };
  struct Case {
    const char *name;
    const char *segment; // nullptr: none
    const char *message;
  };
  const Case cases[] = {
      {"code?main", "code", "Error: More than one matching segment for section 'code?main'.\n"},
      {"data", "data", ""},
      {"Data?x", "data", ""},
      {"data1", nullptr, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    InputSectionPointer s = make_section(c.name, 4);
    Diagnostics d;
    EXPECT_EQ(s->set_segment_from(segments), c.segment != nullptr);
    EXPECT_EQ(d.text(), c.message);
    if (c.segment) {
      ASSERT_TRUE(s->get_segment());
      EXPECT_EQ(s->get_segment()->get_name(), c.segment);
    } else {
      EXPECT_FALSE(s->get_segment());
    }
  }
  // Four matching segments (CODE, Code, code, code?): three errors, the
  // last in name order wins.
  segments["code?"] = make_segment("code", 4, {r});
  segments["Code"] = make_segment("Code", 5, {r});
  InputSectionPointer s = make_section("code", 4);
  Diagnostics d;
  EXPECT_TRUE(s->set_segment_from(segments));
  EXPECT_EQ(d.errors(), 3);
  EXPECT_EQ(s->get_segment()->get_priority(), 4u); // "code?" sorts last
}

// The index finds for every section exactly the segments that matching
// every segment in turn finds, in segment name order: names in both cases,
// with '?' anywhere (also in segment names, and several in a row), empty.
TEST(InputSectionSegment, IndexFindsWhatAskingEverySegmentFinds) {
  std::vector<std::string> names = {""};
  for (size_t from = 0, length = 1; length <= 4; ++length) {
    const size_t to = names.size();
    for (size_t i = from; i < to; ++i)
      for (char c : {'a', 'A', '?', 'b'})
        names.push_back(names[i] + c);
    from = to;
  }
  SegmentMap segments;
  for (const std::string &name : names)
    if (name.size() <= 3)
      segments[name] = make_segment(name, 1, {});
  // Named like many sections, but takes none of them.
  segments["a?"] = SegmentPointer(new OverlayInfoSegment("a", 1, {}, {}));
  const SegmentIndex index(segments);
  for (const std::string &section : names) {
    std::vector<std::string> asked, found;
    for (const auto &[key, segment] : segments)
      if (segment->matches("f.o", section))
        asked.push_back(key);
    index.for_each_match("f.o", section, [&](const SegmentPointer &segment) {
      found.push_back(segment->get_name());
    });
    EXPECT_EQ(found, asked) << "section '" << section << "'";
  }
}

} // namespace
