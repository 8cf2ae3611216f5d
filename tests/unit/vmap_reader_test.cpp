// The map reader on the forms of GNU ld's map format that are easy to get
// wrong: names that wrap, symbols and assignments in one column, data after
// an input description, parts to pass over, and bad input with its line.

#include "map_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

const std::string memory = "\nMemory Configuration\n\n"
                           "Name             Origin             Length             Attributes\n"
                           "ROM              0x00001000         0x00001000         xr\n"
                           "*default*        0x00000000         0xffffffff\n"
                           "\nLinker script and memory map\n\n";

// One line per item: kind, name, address, size, file.
std::string describe(const vmap::MapFile &map) {
  std::string out;
  auto items = [&](const std::vector<vmap::MapItem> &list) {
    for (const vmap::MapItem &i : list) {
      static const char *const kinds[] = {"input", "fill", "data", "symbol", "assign"};
      out += std::string("  ") + kinds[i.kind] + " " + i.name + " " + std::to_string(i.address) +
             " " + std::to_string(i.size) + (i.file.empty() ? "" : " " + i.file) +
             (i.size_before_relax ? " before " + std::to_string(i.size_before_relax) : "") +
             (i.kind == vmap::MapItem::Assignment && !i.has_value ? " novalue" : "") + "\n";
    }
  };
  items(map.assignments);
  for (const vmap::MapOutputSection &os : map.outputs) {
    out += os.name + (os.placed ? " " + std::to_string(os.address) + " " + std::to_string(os.size)
                                : " unplaced") +
           "\n";
    items(os.items);
  }
  for (const vmap::MapItem &i : map.discarded)
    out += "discarded " + i.name + " " + i.file + "\n";
  return out;
}

struct ReadCase {
  const char *what;
  std::string body;
  std::string expected;
};

void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.what; }

class ReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadTest, Items) {
  vmap::MapFile map;
  std::string error;
  ASSERT_TRUE(vmap::parse_map(memory + GetParam().body, "m.map", map, error)) << error;
  ASSERT_EQ(map.regions.size(), 1u);
  EXPECT_EQ(map.regions[0].attributes, "xr");
  EXPECT_EQ(describe(map), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ReadTest,
    testing::Values(
        ReadCase{"wrapped input and output names",
                 ".a_long_output_name\n"
                 "                0x00001000       0x10\n"
                 " .text.a_long_input_name\n"
                 "                0x00001000       0x10 lib.a(m.o)\n",
                 ".a_long_output_name 4096 16\n  input .text.a_long_input_name 4096 16 lib.a(m.o)\n"},
        ReadCase{"fill, size before relaxing, symbol, assignment",
                 ".text           0x00001000       0x20\n"
                 " *(.text)\n"
                 " .text          0x00001000        0x3 a.o\n"
                 "                                   0x8 (size before relaxing)\n"
                 "                0x00001000                _start\n"
                 " *fill*         0x00001003        0xd \n"
                 "                0x00001020                        . = ALIGN (0x20)\n",
                 ".text 4096 32\n  input .text 4096 3 a.o before 8\n  symbol _start 4096 0\n"
                 "  fill *fill* 4099 13\n  assign . = ALIGN (0x20) 4128 0\n"},
        ReadCase{"64-bit addresses: symbol and assignment in one column",
                 ".text           0x0000000000401000       0x10\n"
                 " .text          0x0000000000401000       0x10 a.o\n"
                 "                0x0000000000401000                _start\n"
                 "                0x0000000000401010                . = ALIGN (0x10)\n",
                 ".text 4198400 16\n  input .text 4198400 16 a.o\n  symbol _start 4198400 0\n"
                 "  assign . = ALIGN (0x10) 4198416 0\n"},
        ReadCase{"data right after an input description is no wrapped name",
                 ".data           0x00001000        0x4\n"
                 " *(.data)\n"
                 "                0x00001000        0x4 LONG 0x1234\n",
                 ".data 4096 4\n  data LONG 4096 4\n"},
        ReadCase{"load address, provide without value, unplaced sections, statements",
                 "                0x00000042                        top = 0x42\n"
                 "LOAD a.o\n"
                 "START GROUP\n"
                 "\n.data           0x00001000        0x4 load address 0x00002000\n"
                 " .data          0x00001000        0x4 a.o\n"
                 "                [!provide]                        PROVIDE (p = .)\n"
                 "\n.bss\n *(.bss)\n"
                 "\n/DISCARD/\n *(.discard)\n"
                 "OUTPUT(a.out elf32-i386)\n",
                 "  assign top = 0x42 66 0\n.data 4096 4\n  input .data 4096 4 a.o\n"
                 "  assign PROVIDE (p = .) 0 0 novalue\n.bss unplaced\n/DISCARD/ unplaced\n"},
        ReadCase{"file names with blanks, CRLF line ends",
                 ".text           0x00001000        0x4\r\n"
                 " .text          0x00001000        0x4 my dir/a.o\r\n",
                 ".text 4096 4\n  input .text 4096 4 my dir/a.o\n"},
        ReadCase{"cross reference table passed over",
                 ".text           0x00001000        0x4\n"
                 " .text          0x00001000        0x4 a.o\n"
                 "\nCross Reference Table\n\nSymbol                                            File\n"
                 "_start                                            a.o\n"
                 ".text           0x00002000        0x4\n",
                 ".text 4096 4\n  input .text 4096 4 a.o\n"}),
    [](const testing::TestParamInfo<ReadCase> &info) { return "case" + std::to_string(info.index); });

TEST(ReadParts, DiscardedAndArchiveParts) {
  std::string text = "Archive member included to satisfy reference by file (symbol)\n\n"
                     "lib.a(m.o)                    a.o (f)\n\n"
                     "Discarded input sections\n\n"
                     " .text.dead     0x00000000        0x4 a.o\n"
                     " .a_very_long_discarded_name\n"
                     "                0x00000000        0x8 lib.a(m.o)\n" +
                     memory;
  vmap::MapFile map;
  std::string error;
  ASSERT_TRUE(vmap::parse_map(text, "m.map", map, error)) << error;
  EXPECT_EQ(describe(map),
            "discarded .text.dead a.o\ndiscarded .a_very_long_discarded_name lib.a(m.o)\n");
}

struct ErrorCase {
  std::string text;
  std::string error;
};

void PrintTo(const ErrorCase &c, std::ostream *os) { *os << c.error; }

class ErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorTest, NamesFileAndLine) {
  vmap::MapFile map;
  std::string error;
  EXPECT_FALSE(vmap::parse_map(GetParam().text, "m.map", map, error));
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, ErrorTest,
    testing::Values(
        ErrorCase{"", "m.map:1: error: empty file, not a linker map"},
        ErrorCase{"\n\nhello\n",
                  "m.map:3: error: not a linker map: expected a heading such as \"Memory "
                  "Configuration\""},
        ErrorCase{std::string("Memory Configuration\n\0\n", 23), "m.map:2: error: not a text file"},
        ErrorCase{"Linker script and memory map\n",
                  "m.map:1: error: \"Linker script and memory map\" before \"Memory "
                  "Configuration\""},
        ErrorCase{memory + "\nMemory Configuration\n", "m.map:11: error: a second \"Memory Configuration\""},
        ErrorCase{"Memory Configuration\n\nROM 0x0 0x10\n",
                  "m.map:3: error: expected the title line \"Name Origin Length Attributes\""},
        ErrorCase{"Memory Configuration\nName Origin Length Attributes\nROM 0x0 16\n",
                  "m.map:3: error: bad length `16' of memory region `ROM'"},
        ErrorCase{"Memory Configuration\nName Origin Length Attributes\nROM 0x0 0x10 rx yz\n",
                  "m.map:3: error: bad attributes `rx yz' of memory region `ROM'"},
        ErrorCase{memory + ".text           0x00001000        0x4\n"
                           " .text          0x00001000        0x12345678901234567 a.o\n",
                  "m.map:11: error: bad size `0x12345678901234567' of section `.text'"},
        ErrorCase{memory + ".text           0x0000g000        0x4\n",
                  "m.map:10: error: bad address `0x0000g000' of output section `.text'"},
        ErrorCase{memory + ".data 0x0 0x4\n                0x00001000        0xz LONG 0x1\n",
                  "m.map:11: error: bad size `0xz' of a LONG statement"}),
    [](const testing::TestParamInfo<ErrorCase> &info) { return "case" + std::to_string(info.index); });

} // namespace
