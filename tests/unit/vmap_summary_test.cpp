// Region figures from a read map: used, padding, free and the largest
// hole; which sections are in which region; vlink's address encoding.

#include "map_reader.h"
#include "summary.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

vmap::Summary summary_of(const std::string &regions, const std::string &body) {
  std::string text = "Memory Configuration\n\nName             Origin             Length\n" +
                     regions + "\nLinker script and memory map\n\n" + body;
  vmap::MapFile map;
  std::string error;
  EXPECT_TRUE(vmap::parse_map(text, "m.map", map, error)) << error;
  return vmap::summarise(map);
}

std::string figures(const vmap::Region &r) {
  return r.name + " start " + std::to_string(r.start) + " used " + std::to_string(r.used) +
         " padding " + std::to_string(r.padding) + " free " + std::to_string(r.free) + " hole " +
         (r.has_hole ? std::to_string(r.largest_hole.start) + "+" +
                           std::to_string(r.largest_hole.size)
                     : "none") +
         (r.parent >= 0 ? " overlay " + std::to_string(r.overlay) : "");
}

struct FigureCase {
  const char *what;
  std::string regions, body;
  std::vector<std::string> expected;
};

void PrintTo(const FigureCase &c, std::ostream *os) { *os << c.what; }

class FigureTest : public testing::TestWithParam<FigureCase> {};

TEST_P(FigureTest, Regions) {
  vmap::Summary s = summary_of(GetParam().regions, GetParam().body);
  std::vector<std::string> got;
  for (const vmap::Region &r : s.regions)
    got.push_back(figures(r));
  EXPECT_EQ(got, GetParam().expected);
}

const std::string signature = "                0x12345678                        "
                              "._application_signature = 0x12345678\n";

INSTANTIATE_TEST_SUITE_P(
    Maps, FigureTest,
    testing::Values(
        // A hole between two sections and one at the end; the first of two
        // equal holes is the largest.
        FigureCase{"holes",
                   "R 0x00000000 0x00000010\n",
                   ".a 0x0 0x4\n .a 0x00000000 0x4 a.o\n.b 0x8 0x4\n .b 0x00000008 0x4 a.o\n",
                   {"R start 0 used 8 padding 0 free 8 hole 4+4"}},
        // Padding inside an output section is used, not free; overlapping
        // sections are counted once; a section running past the end is cut.
        FigureCase{"padding, overlap, overrun",
                   "R 0x00000000 0x00000010\n",
                   ".a 0x0 0x14\n .a 0x00000000 0x4 a.o\n *fill* 0x00000004 0x4 \n"
                   " .b 0x00000006 0x4 b.o\n .c 0x0000000c 0x8 c.o\n",
                   {"R start 0 used 14 padding 2 free 2 hole 10+2"}},
        // A debugging section at 0 is in no region, though R covers 0.
        FigureCase{"unallocated",
                   "R 0x00000000 0x00000010\n",
                   ".debug_info 0x0 0x8\n .debug_info 0x00000000 0x8 a.o\n",
                   {"R start 0 used 0 padding 0 free 16 hole 0+16"}},
        // vlink: code bit and overlay number out; each overlay after its
        // window; the overlay-information slot counted as a section.
        FigureCase{"vlink encoding",
                   "DM 0x00000000 0x00000100\nPM 0x80000000 0x00000100\n"
                   "WIN 0x80000100 0x00000040\nov1 0x81000100 0x00000040\n"
                   "ov2 0x82000100 0x00000040\n",
                   "\"DM|0\" 0x00000000 0x2\n"
                   "                0x00000000                        $ov1.address = .\n"
                   "                0x00000001                        . = (. + 0x1)\n"
                   " *fill*         0x00000000        0x1 \n"
                   "\"ov1|0\" 0x81000100 0x10\n .t 0x81000100 0x10 o.o\n" +
                       signature,
                   {"DM start 0 used 1 padding 0 free 255 hole 1+255",
                    "PM start 0 used 0 padding 0 free 256 hole 0+256",
                    "WIN start 256 used 0 padding 0 free 64 hole 256+64",
                    "ov1 start 256 used 16 padding 0 free 48 hole 272+48 overlay 1",
                    "ov2 start 256 used 0 padding 0 free 64 hole 256+64 overlay 2"}},
        // Without vlink's signature the same addresses are shown as they are.
        FigureCase{"other links as they stand",
                   "PM 0x80000000 0x00000100\nHI 0x81000100 0x00000040\n",
                   ".t 0x81000100 0x10\n .t 0x81000100 0x10 o.o\n",
                   {"PM start 2147483648 used 0 padding 0 free 256 hole 2147483648+256",
                    "HI start 2164261120 used 16 padding 0 free 48 hole 2164261136+48"}},
        // An empty region, and one that is full, has no hole.
        FigureCase{"full", "R 0x00000010 0x00000004\nE 0x00000100 0x00000000\n",
                   ".a 0x10 0x4\n .a 0x00000010 0x4 a.o\n",
                   {"R start 16 used 4 padding 0 free 0 hole none",
                    "E start 256 used 0 padding 0 free 0 hole none"}}),
    [](const testing::TestParamInfo<FigureCase> &info) { return "case" + std::to_string(info.index); });

TEST(SectionsTest, ShownAddressesAndRegions) {
  vmap::Summary s = summary_of("PM 0x80000000 0x00000100\n",
                               "\"PM|0\" 0x80000000 0x8\n .text 0x80000004 0x4 lib.a(m.o)\n"
                               "                                   0x6 (size before relaxing)\n"
                               ".phdr_lookup 0x80000008 0x4\n"
                               "                0x80000008        0x4 LONG 0xffffffffffffffff\n" +
                                   signature);
  ASSERT_TRUE(s.vlink);
  ASSERT_EQ(s.sections.size(), 1u); // the lookup table stands outside every region
  const vmap::Section &t = s.sections[0];
  EXPECT_EQ(t.name, ".text");
  EXPECT_EQ(t.file, "lib.a(m.o)");
  EXPECT_EQ(t.output, "\"PM|0\"");
  EXPECT_EQ(t.start, 4u);
  EXPECT_EQ(t.size, 4u);
  EXPECT_EQ(t.size_before_relax, 6u);
  EXPECT_EQ(t.region, 0);
  EXPECT_EQ(s.regions[0].used, 4u);
}

} // namespace
