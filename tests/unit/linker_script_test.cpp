// The generated linker scripts: the trial and final scripts written from a
// packing result, the prelink script, and the statements of regions and
// sections they are made of.
#include "engine_fixture.h"

#include "globals.h"
#include "ldscript_writer.h"
#include "ldscript_names.h"
#include "overlayinfosection.h"
#include "overlayinfosegment.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace engine_test;

namespace {

// Collects what a writer prints to a stream.
std::string written(const std::function<void(FILE *)> &write) {
  char *buffer = nullptr;
  size_t length = 0;
  FILE *out = open_memstream(&buffer, &length);
  if (!out) {
    ADD_FAILURE() << "open_memstream failed";
    return {};
  }
  write(out);
  fclose(out);
  std::string text(buffer, length);
  free(buffer);
  return text;
}

std::string final_script(const LinkScript &ls, uint32_t crc = 0) {
  return written([&](FILE *out) { output_linkscript(ls, out, crc, false, true); });
}

std::string trial_script(const LinkScript &ls, uint32_t crc = 0) {
  return written([&](FILE *out) { output_linkscript(ls, out, crc, true, false); });
}

std::string final_block(const RegionPointer &r) {
  return written([&](FILE *out) { r->output_sections("  ", out); });
}

std::string trial_block(const RegionPointer &r) {
  return written([&](FILE *out) { r->output_numbered_sections("  ", out); });
}

bool contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

size_t occurrences(const std::string &text, const std::string &part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

// Places `s` within [from, to] of `r` and checks that it lands at `want`.
void place(const RegionPointer &r, const SectionPointer &s, uint32_t from, uint32_t to,
           uint32_t want) {
  uint32_t address = 0;
  ASSERT_TRUE(r->pack_in(s, from, to, address)) << s->get_name();
  ASSERT_EQ(address, want) << s->get_name();
}

void place(const RegionPointer &r, const SectionPointer &s, uint32_t want) {
  place(r, s, r->get_start(), r->get_end(), want);
}

// Section ids are given from one counter; tests that print them start it
// where they need it and put it back afterwards.
class NextSectionId {
public:
  explicit NextSectionId(uint32_t first) : saved(Section::next_id) { Section::next_id = first; }
  ~NextSectionId() { Section::next_id = saved; }

private:
  uint32_t saved;
};

class OctetsPerDataAddress {
public:
  explicit OctetsPerDataAddress(int value) : saved(octets_per_data_address) {
    octets_per_data_address = value;
  }
  ~OctetsPerDataAddress() { octets_per_data_address = saved; }

private:
  int saved;
};

// The model of the documented example: CODE and DATA, three sections.
struct Example {
  NextSectionId ids{0};
  SegmentPointer segment = make_segment("any", 1, {});
  LinkScript ls;
  RegionPointer code = make_region("CODE", 0x0, 0xFF, CodeRegion);
  RegionPointer data = make_region("DATA", 0x0, 0x7F, DataRegion);

  Example() {
    ls.chip_name = "demo";
    ls.entry_point = "main";
    ls.regions = {{"CODE", code}, {"DATA", data}};
    InputSectionPointer main_text = in_segment(make_code(".text", 0x20, 0, "main.o"), segment);
    InputSectionPointer util_text = in_segment(make_code(".text", 0x10, 2, "util.o"), segment);
    InputSectionPointer main_data =
        in_segment(make_section(".data", 0x8, 0, data_flags, "main.o"), segment);
    place(code, main_text, 0x80000000);
    place(code, util_text, 0x80000020);
    place(data, main_data, 0x10, 0x7F, 0x10);
  }
};

const char *const example_head = R"(
OUTPUT_ARCH(demo)

PHDRS
{
  DATA     PT_LOAD FLAGS(0x0006) ;
  CODE     PT_LOAD FLAGS(0x0107) ;
  PHDR_TABLE PT_NOTE FLAGS(0);
}

MEMORY
{
  DATA     : ORIGIN = 0x00000000 LENGTH = 0x000080
  CODE     : ORIGIN = 0x80000000 LENGTH = 0x000100
}

ENTRY(main)

SECTIONS
{
)";

const char *const example_tail = R"(  .phdr_lookup (NOLOAD) :
  {
    LONG(-1);
    LONG(-1);
  } :PHDR_TABLE

  ._application_signature = 0x1a2b3c4d;

  .note.signature (NOLOAD) :
  {
    LONG(._application_signature);
  }

}
)";

const char *const example_final_sections = R"(  .debug_comment (INFO):
  {
    *(.debug_comment);
  }
  "DATA|0" :
  {
    $DATA.__Base = .;
    . += MAX(0x000010, 0 + ABSOLUTE(.)) - ABSOLUTE(.);
    main.o*(.data)
    $DATA.__Limit = .;
  } > DATA :DATA

  $DATA.__Size = 0x000080;
  "CODE|0" :
  {
    $CODE.__Base = .;
    main.o*(.text)
    . = ALIGN(0x4);
    util.o*(.text)
    $CODE.__Limit = .;
  } > CODE :CODE

  $CODE.__Size = 0x000100;
)";

const char *const example_trial_sections = R"(    $DATA.__Base = .;
    S0002 : { main.o*(.data) }
    > DATA :DATA

    $DATA.__Limit = .;

  $DATA.__Size = 0x000080;
    $CODE.__Base = .;
    S0000 : { main.o*(.text) }
    > CODE :CODE

    . = ALIGN(0x4);
    S0001 : { util.o*(.text) }
    > CODE :CODE

    $CODE.__Limit = .;

  $CODE.__Size = 0x000100;
)";

TEST(LinkScriptExample, FinalAndTrialTextExactly) {
  Example ex;
  const std::string final_text = final_script(ex.ls, 0x1A2B3C4D);
  EXPECT_EQ(final_text,
            std::string(example_head) + example_final_sections + example_tail);
  EXPECT_EQ(trial_script(ex.ls, 0x1A2B3C4D),
            std::string(example_head) + example_trial_sections + example_tail);
  // Writing again gives the same text: the region order depends only on
  // names and starts, and writing changes nothing it reads back.
  EXPECT_EQ(final_script(ex.ls, 0x1A2B3C4D), final_text);
}

TEST(LinkScriptHead, OptionalStatements) {
  struct Case {
    const char *chip, *entry, *checksum;
    const char *want_start;
    bool arch, entry_line, checksum_line;
  };
  const Case cases[] = {
      {"", "", "", "PHDRS\n{\n", false, false, false},
      {"vel400", "", "", "\nOUTPUT_ARCH(vel400)\n\nPHDRS\n{\n", true, false, false},
      {"", "start", "", "PHDRS\n{\n", false, true, false},
      {"", "", "RAM", "PHDRS\n{\n", false, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.chip << "/" << c.entry << "/" << c.checksum);
    LinkScript ls;
    ls.chip_name = c.chip;
    ls.entry_point = c.entry;
    ls.image_checksum_region = c.checksum;
    ls.regions["RAM"] = make_region("RAM", 0, 0xFF);
    for (const std::string &text : {final_script(ls), trial_script(ls)}) {
      EXPECT_EQ(text.rfind(c.want_start, 0), 0u) << text;
      EXPECT_EQ(contains(text, "OUTPUT_ARCH("), c.arch);
      EXPECT_EQ(contains(text, "}\n\nENTRY(start)\n\nSECTIONS\n{\n"), c.entry_line);
      EXPECT_EQ(contains(text, "ENTRY("), c.entry_line);
      EXPECT_EQ(contains(text, "CHECKSUM_DATA_SECTION(__CHECKSUM)\n\nSECTIONS\n"),
                c.checksum_line);
      EXPECT_EQ(contains(text, "CHECKSUM_DATA_SECTION"), c.checksum_line);
    }
    EXPECT_EQ(contains(final_script(ls), ".debug_comment"), true);
    EXPECT_EQ(contains(trial_script(ls), ".debug_comment"), false);
  }
}

TEST(LinkScriptRegions, EmptyRegionWritesSymbolsOnlyInTheTrial) {
  LinkScript ls;
  RegionPointer ram = make_region("RAM", 0x100, 0x1FF);
  ls.regions["RAM"] = ram;
  EXPECT_EQ(final_block(ram), "");
  EXPECT_EQ(trial_block(ram), "    $RAM.__Base = .;\n"
                              "    $RAM.__Limit = .;\n"
                              "\n"
                              "  $RAM.__Size = 0x000100;\n");
  for (const std::string &text : {final_script(ls), trial_script(ls)}) {
    EXPECT_TRUE(contains(text, "  RAM      PT_LOAD FLAGS(0x0006) ;\n"));
    EXPECT_TRUE(contains(text, "  RAM      : ORIGIN = 0x00000100 LENGTH = 0x000100\n"));
    EXPECT_TRUE(contains(text, "  {\n    LONG(-1);\n  } :PHDR_TABLE\n"));
  }
  EXPECT_FALSE(contains(final_script(ls), "$RAM"));
}

// A subregion is written by its parent alone and takes no program header;
// equal starts keep name order.
TEST(LinkScriptRegions, SubregionAddsNothing) {
  NextSectionId ids(7);
  LinkScript ls;
  RegionPointer ram = make_region("RAM", 0x0, 0xFF);
  RegionPointer sub = make_subregion(ram, "FAST", 0x0, 0x3F); // sorts before RAM
  RegionPointer rom = make_region("ROM", 0x100, 0x1FF);
  ls.regions = {{"RAM", ram}, {"FAST", sub}, {"ROM", rom}};
  SegmentPointer seg = make_segment("s", 1, {sub});
  InputSectionPointer s = in_segment(make_section(".fast", 4), seg);
  uint32_t address = 0;
  ASSERT_TRUE(sub->pack_in(s, 0, 0x3F, address));
  EXPECT_EQ(address, 0u);

  EXPECT_EQ(written([&](FILE *out) { EXPECT_FALSE(sub->output_phdr("  ", 0, out)); }), "");
  EXPECT_EQ(written([&](FILE *out) {
              sub->output_decl("  ", out);
              sub->output_sections("  ", out);
              sub->output_numbered_sections("  ", out);
              sub->output_phdr_lookup_entry("  ", out);
              sub->output_flash_address_var("  ", out);
            }),
            "");

  const std::string final_text = final_script(ls);
  EXPECT_TRUE(contains(final_text, "PHDRS\n{\n"
                                   "  RAM      PT_LOAD FLAGS(0x0006) ;\n"
                                   "  ROM      PT_LOAD FLAGS(0x0106) ;\n"
                                   "  PHDR_TABLE PT_NOTE FLAGS(0);\n}\n"));
  EXPECT_TRUE(contains(final_text, "MEMORY\n{\n"
                                   "  RAM      : ORIGIN = 0x00000000 LENGTH = 0x000100\n"
                                   "  ROM      : ORIGIN = 0x00000100 LENGTH = 0x000100\n}\n"));
  EXPECT_FALSE(contains(final_text, "FAST"));
  EXPECT_EQ(occurrences(final_text, "a.o*(.fast)"), 1u);
  EXPECT_EQ(occurrences(final_text, "LONG(-1);"), 2u);
  const std::string trial_text = trial_script(ls);
  EXPECT_FALSE(contains(trial_text, "FAST"));
  EXPECT_EQ(occurrences(trial_text, "S0007 : { a.o*(.fast) }"), 1u);
}

// How the placed sections of one region are grouped into output sections.
TEST(LinkScriptRegions, OutputSectionsOfTheFinalScript) {
  constexpr uint32_t private_flags = data_flags | InputSection::private_flag;
  constexpr uint32_t tersa_flags = code_flags | InputSection::tersa_flag;
  constexpr uint32_t tersa2_flags = code_flags | InputSection::tersa2_flag;
  struct Placed {
    const char *name;
    uint32_t size, alignment, flags, address;
  };
  struct Case {
    const char *what;
    std::vector<Placed> sections;
    const char *want;
  };
  const Case cases[] = {
      {"adjacent and alike share one output section",
       {{"a", 4, 0, data_flags, 0}, {"b", 4, 0, data_flags, 4}},
       "  \"R|0\" :\n  {\n    $R.__Base = .;\n    a.o*(a)\n    a.o*(b)\n"
       "    $R.__Limit = .;\n  } > R :R\n\n  $R.__Size = 0x000100;\n"},
      {"a gap of one unit starts the next",
       {{"a", 4, 0, data_flags, 0}, {"b", 4, 0, data_flags, 5}, {"c", 1, 0, data_flags, 10}},
       "  \"R|0\" :\n  {\n    $R.__Base = .;\n    a.o*(a)\n  } > R :R\n\n"
       "  \"R|1\" :\n  {\n    a.o*(b)\n  } > R :R\n\n"
       "  \"R|2\" :\n  {\n    a.o*(c)\n    $R.__Limit = .;\n  } > R :R\n\n"
       "  $R.__Size = 0x000100;\n"},
      {"a change of is_private starts the next",
       {{"a", 4, 0, data_flags, 0}, {"b", 4, 0, private_flags, 4}, {"c", 4, 0, private_flags, 8}},
       "  \"R|0\" :\n  {\n    $R.__Base = .;\n    a.o*(a)\n  } > R :R\n\n"
       "  \"R|1\" :\n  {\n    a.o*(b)\n    a.o*(c)\n    $R.__Limit = .;\n  } > R :R\n\n"
       "  $R.__Size = 0x000100;\n"},
      {"a change of is_tersa starts the next; both compact bits count alike",
       {{"a", 4, 0, code_flags, 0}, {"b", 4, 0, tersa_flags, 4}, {"c", 4, 0, tersa2_flags, 8},
        {"d", 4, 0, code_flags, 12}},
       "  \"R|0\" :\n  {\n    $R.__Base = .;\n    a.o*(a)\n  } > R :R\n\n"
       "  \"R|1\" :\n  {\n    a.o*(b)\n    a.o*(c)\n  } > R :R\n\n"
       "  \"R|2\" :\n  {\n    a.o*(d)\n    $R.__Limit = .;\n  } > R :R\n\n"
       "  $R.__Size = 0x000100;\n"},
      {"the first section's alignment is written outside and inside",
       {{"a", 4, 2, data_flags, 4}, {"b", 3, 0, data_flags, 8}, {"c", 4, 3, data_flags, 16}},
       " . = ALIGN(0x4);\n"
       "  \"R|0\" :\n  {\n    $R.__Base = .;\n    . = ALIGN(0x4);\n    a.o*(a)\n"
       "    a.o*(b)\n  } > R :R\n\n"
       "  . = ALIGN(0x8);\n"
       "  \"R|1\" :\n  {\n    . = ALIGN(0x8);\n    a.o*(c)\n    $R.__Limit = .;\n"
       "  } > R :R\n\n  $R.__Size = 0x000100;\n"},
      {"an aligned section right after the last stays in the open output section",
       {{"a", 4, 0, data_flags, 0}, {"b", 4, 2, data_flags, 4}},
       "  \"R|0\" :\n  {\n    $R.__Base = .;\n    a.o*(a)\n    . = ALIGN(0x4);\n    a.o*(b)\n"
       "    $R.__Limit = .;\n  } > R :R\n\n  $R.__Size = 0x000100;\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RegionPointer r = make_region("R", 0, 0xFF);
    for (const Placed &p : c.sections)
      place(r, make_section(p.name, p.size, p.alignment, p.flags), p.address, 0xFF, p.address);
    // Every placement above starts its range at its own address; only the
    // raised lower bounds are what this table is not about.
    std::string got = final_block(r);
    std::string without_max;
    for (size_t at = 0; at < got.size();) {
      size_t nl = got.find('\n', at);
      std::string line = got.substr(at, nl + 1 - at);
      if (!contains(line, "MAX("))
        without_max += line;
      at = nl + 1;
    }
    EXPECT_EQ(without_max, c.want);
  }
}

// The generated overlay information section has no contents, so it opens
// an output section of its own between input sections.
TEST(LinkScriptRegions, HasContentsChangeStartsTheNext) {
  OctetsPerDataAddress octets(2);
  NextSectionId ids(0x30);
  RegionPointer ram = make_region("RAM", 0, 0xFF);
  RegionPointer flash = make_region("FLASH", 0x1000, 0x1FFF);
  RegionMap regions = {{"RAM", ram}, {"FLASH", flash}};
  regions["OVB"] = flash->new_overlay("OVB", 16);
  regions["OVA"] = flash->new_overlay("OVA", 24);
  OverlayInfoSegmentPointer seg(new OverlayInfoSegment("(overlay info)", 1, {}, {ram}));
  OverlayInfoSectionPointer info = seg->make_section(regions);
  ASSERT_EQ(info->get_size(), 4u);
  place(ram, make_section("a", 4), 0);
  place(ram, info, 4);
  place(ram, make_section("b", 4), 8);
  EXPECT_EQ(final_block(ram), "  \"RAM|0\" :\n  {\n    $RAM.__Base = .;\n    a.o*(a)\n"
                              "  } > RAM :RAM\n\n"
                              "  \"RAM|1\" :\n  {\n"
                              "    $OVA.address = .; . += 2;\n"
                              "    $OVB.address = .; . += 2;\n"
                              "  } > RAM :RAM\n\n"
                              "  \"RAM|2\" :\n  {\n    a.o*(b)\n    $RAM.__Limit = .;\n"
                              "  } > RAM :RAM\n\n  $RAM.__Size = 0x000100;\n");
  EXPECT_EQ(trial_block(ram), "    $RAM.__Base = .;\n"
                              "    S0031 : { a.o*(a) }\n    > RAM :RAM\n\n"
                              "    S0030 :\n    {\n"
                              "      $OVA.address = .; . += 2;\n"
                              "      $OVB.address = .; . += 2;\n"
                              "    }\n    > RAM :RAM\n\n"
                              "    S0032 : { a.o*(b) }\n    > RAM :RAM\n\n"
                              "    $RAM.__Limit = .;\n\n  $RAM.__Size = 0x000100;\n");
}

// One MAX line per raised lower bound of the packing range.
TEST(LinkScriptRegions, MaxLineForEachRaisedFrom) {
  struct Placed {
    uint32_t from, address, size = 4;
  };
  struct Case {
    const char *what;
    uint32_t start;
    RegionType type;
    std::vector<Placed> sections;
    std::vector<uint32_t> max_values;
  };
  const Case cases[] = {
      {"from at the region start", 0x40, DataRegion, {{0x40, 0x40}}, {}},
      {"raised once, then the same from again", 0x0, DataRegion,
       {{0x10, 0x10}, {0x10, 0x14}}, {0x10}},
      {"raised twice", 0x0, DataRegion, {{0x10, 0x10}, {0x20, 0x20}, {0x20, 0x24}},
       {0x10, 0x20}},
      {"a lower from after a higher one", 0x0, DataRegion,
       {{0x10, 0x10, 0x10}, {0x20, 0x20}, {0x10, 0x24}}, {0x10, 0x20}},
      {"code addresses carry the code bit", 0x0, CodeRegion,
       {{0x80000000, 0x80000000}, {0x80000080, 0x80000080}}, {0x80000080}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RegionPointer r = make_region("R", c.start, c.start + 0xFF, c.type);
    for (const Placed &p : c.sections)
      place(r, make_section("s", p.size, 0, c.type == CodeRegion ? code_flags : data_flags), p.from,
            r->get_end(), p.address);
    const std::string text = final_block(r);
    std::string want_lines;
    for (uint32_t value : c.max_values) {
      char line[80];
      snprintf(line, sizeof line, "    . += MAX(0x%06x, 0 + ABSOLUTE(.)) - ABSOLUTE(.);\n",
               value);
      EXPECT_TRUE(contains(text, line)) << line << text;
    }
    EXPECT_EQ(occurrences(text, "MAX("), c.max_values.size()) << text;
  }
}

TEST(LinkScriptRegions, NoLoadMarksEveryOutputSectionButTheChecksum) {
  LinkScript ls;
  RegionPointer buf = make_region("BUF", 0, 0xFF, NoLoadRegion);
  ls.regions["BUF"] = buf;
  ls.image_checksum_region = "BUF";
  place(buf, make_section("a", 4, 0, 0), 0);
  place(buf, make_section("b", 4, 0, 0), 8, 0xFF, 8);
  const std::string text = final_script(ls);
  EXPECT_TRUE(contains(text, "  \"BUF|0\" (INFO) :\n  {\n    $BUF.__Base = .;\n    a.o*(a)\n"
                             "  } > BUF :BUF\n\n"
                             "  \"BUF|1\" (INFO) :\n  {\n"
                             "    . += MAX(0x000008, 0 + ABSOLUTE(.)) - ABSOLUTE(.);\n"
                             "    a.o*(b)\n  } > BUF :BUF\n\n"
                             "  \"BUF|2\" :\n  {\n    *(__CHECKSUM)\n    $BUF.__Limit = .;\n"
                             "  } > BUF :BUF\n\n  $BUF.__Size = 0x000100;\n"))
      << text;
  EXPECT_TRUE(buf->has_checksum());
  EXPECT_EQ(occurrences(text, "(INFO) :"), 2u);
  EXPECT_TRUE(contains(trial_script(ls), "    S"));
  EXPECT_TRUE(contains(trial_script(ls), "    SCHECKSUM : { *(__CHECKSUM) }\n    > BUF :BUF\n\n"
                                         "    $BUF.__Limit = .;\n"));
}

TEST(LinkScriptChecksum, RegionLookup) {
  struct Case {
    const char *wanted;
    bool error;
    int checksum_sections;
  };
  const Case cases[] = {
      {"DATA", false, 1},
      {"data", true, 0},   // exact, case-sensitive
      {"DAT", true, 0},    // same length
      {"DATAX", true, 0},
      {"SUB", false, 0},   // a subregion holds none and is not reported
      {"EMPTY", false, 0}, // an empty region writes no block in the final script
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.wanted);
    LinkScript ls;
    RegionPointer data = make_region("DATA", 0, 0xFF);
    RegionPointer empty = make_region("EMPTY", 0x200, 0x2FF);
    ls.regions = {{"DATA", data}, {"EMPTY", empty}, {"SUB", make_subregion(data, "SUB", 0, 7)}};
    ls.image_checksum_region = c.wanted;
    place(data, make_section("d", 4), 0);
    Diagnostics diag;
    const std::string text = final_script(ls, 0xCAFE);
    const std::string messages = diag.text();
    if (c.error) {
      EXPECT_EQ(messages, "Error: No such region '" + std::string(c.wanted) +
                              "' to hold image checksum value\n\n");
      EXPECT_EQ(diag.errors(), 1);
    } else {
      EXPECT_EQ(messages, "");
      EXPECT_EQ(diag.errors(), 0);
    }
    // The rest of the script is written whatever the lookup found.
    EXPECT_TRUE(contains(text, "CHECKSUM_DATA_SECTION(__CHECKSUM)\n\n"));
    EXPECT_TRUE(contains(text, "  ._application_signature = 0x0000cafe;\n"));
    EXPECT_EQ(text.substr(text.size() - 7), "  }\n\n}\n");
    EXPECT_EQ(occurrences(text, "*(__CHECKSUM)"), static_cast<size_t>(c.checksum_sections));
    EXPECT_EQ(data->has_checksum(), c.checksum_sections == 1);
  }
}

TEST(LinkScriptRegions, ProgramHeaderFlags) {
  struct Case {
    const char *what;
    RegionType type;
    int overlay_bits; // 0: a plain region
    unsigned id;
    const char *want;
  };
  const Case cases[] = {
      {"data", DataRegion, 0, 0, "  R        PT_LOAD FLAGS(0x0006) ;\n"},
      {"no-load", NoLoadRegion, 0, 2, "  R        PT_LOAD FLAGS(0x0206) ;\n"},
      {"code", CodeRegion, 0, 0xFF, "  R        PT_LOAD FLAGS(0xff07) ;\n"},
      {"index 256 wraps", DataRegion, 0, 256, "  R        PT_LOAD FLAGS(0x0006) ;\n"},
      {"index 257 wraps", CodeRegion, 0, 257, "  R        PT_LOAD FLAGS(0x0107) ;\n"},
      {"code overlay", CodeRegion, 32, 1, "  R.ov     PT_LOAD FLAGS(0x011d) ;\n"},
      {"16-bit data overlay", DataRegion, 16, 3, "  R.ov     PT_LOAD FLAGS(0x030c) ;\n"},
      {"24-bit data overlay", DataRegion, 24, 0, "  R.ov     PT_LOAD FLAGS(0x0014) ;\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RegionPointer r = make_region("R", 0, 0xFF, c.type);
    RegionPointer written_region = r;
    if (c.overlay_bits)
      written_region = r->new_overlay("R.ov", c.overlay_bits);
    EXPECT_EQ(written([&](FILE *out) {
                EXPECT_TRUE(written_region->output_phdr("  ", c.id, out));
              }),
              c.want);
  }
}

TEST(LinkScriptRegions, LongNamesAndWideValues) {
  RegionPointer r = make_region("EXTERNAL_RAM", 0x12345678, 0x92345677);
  EXPECT_EQ(written([&](FILE *out) { r->output_decl("  ", out); }),
            "  EXTERNAL_RAM : ORIGIN = 0x12345678 LENGTH = 0x80000000\n");
  EXPECT_EQ(written([&](FILE *out) { r->output_phdr("  ", 1, out); }),
            "  EXTERNAL_RAM PT_LOAD FLAGS(0x0106) ;\n");
  // The whole address space is 2**32 units long, not 0.
  RegionPointer whole = make_region("ALL", 0, 0xFFFFFFFF);
  EXPECT_EQ(written([&](FILE *out) { whole->output_decl("  ", out); }),
            "  ALL      : ORIGIN = 0x00000000 LENGTH = 0x100000000\n");
  EXPECT_EQ(trial_block(whole), "    $ALL.__Base = .;\n    $ALL.__Limit = .;\n\n"
                                "  $ALL.__Size = 0x100000000;\n");
}

TEST(LinkScriptRegions, OverlaysGetTheirFlashAddressWord) {
  OctetsPerDataAddress octets(4);
  NextSectionId ids(0x100);
  LinkScript ls;
  RegionPointer code = make_region("CODE", 0, 0xFF, CodeRegion);
  RegionPointer ram = make_region("RAM", 0x1000, 0x10FF);
  ls.regions = {{"CODE", code}, {"RAM", ram}};
  ls.regions["OV1"] = code->new_overlay("OV1", 32); // 0x81000000
  ls.regions["OV2"] = code->new_overlay("OV2", 32); // 0x82000000
  OverlayInfoSegmentPointer seg(new OverlayInfoSegment("(overlay info)", 1, {}, {ram}));
  ls.overlayInfoSegment = seg;
  OverlayInfoSectionPointer info = seg->make_section(ls.regions);
  place(ram, info, 0x1000);
  const std::string text = final_script(ls);
  EXPECT_TRUE(contains(text, "PHDRS\n{\n"
                             "  RAM      PT_LOAD FLAGS(0x0006) ;\n"
                             "  CODE     PT_LOAD FLAGS(0x0107) ;\n"
                             "  OV1      PT_LOAD FLAGS(0x021d) ;\n"
                             "  OV2      PT_LOAD FLAGS(0x031d) ;\n"
                             "  PHDR_TABLE PT_NOTE FLAGS(0);\n"))
      << text;
  EXPECT_TRUE(contains(text, "  OV1      : ORIGIN = 0x81000000 LENGTH = 0x000100\n"));
  EXPECT_TRUE(contains(text, "  .phdr_lookup (NOLOAD) :\n  {\n"
                             "    LONG(-1);\n    LONG(-1);\n"
                             "    LONG($OV1.address);\n    LONG($OV2.address);\n"
                             "  } :PHDR_TABLE\n"));
  EXPECT_TRUE(contains(text, "  \"RAM|0\" :\n  {\n    $RAM.__Base = .;\n"
                             "    $OV1.address = .; . += 4;\n"
                             "    $OV2.address = .; . += 4;\n"
                             "    $RAM.__Limit = .;\n  } > RAM :RAM\n"));
  EXPECT_TRUE(contains(trial_script(ls), "    S0100 :\n    {\n"
                                         "      $OV1.address = .; . += 4;\n"
                                         "      $OV2.address = .; . += 4;\n"
                                         "    }\n    > RAM :RAM\n"));
  EXPECT_EQ(written([&](FILE *out) {
              info->maybe_output_alignment_directive("  ", out);
              info->output_numbered_with_alignment("", out);
            }),
            "S0100 :\n{\n  $OV1.address = .; . += 4;\n  $OV2.address = .; . += 4;\n}\n");
}

// A slot is as wide as the overlay information section made room for, so
// the location counter never moves backwards by the unset figure -1.
TEST(LinkScriptRegions, FlashAddressSlotBeforeAnyObject) {
  OctetsPerDataAddress octets(-1);
  RegionPointer code = make_region("CODE", 0, 0xFF, CodeRegion);
  RegionPointer ov = code->new_overlay("OV", 32);
  RegionPointer ram = make_region("RAM", 0x1000, 0x10FF);
  OverlayInfoSegmentPointer seg(new OverlayInfoSegment("(overlay info)", 1, {}, {ram}));
  OverlayInfoSectionPointer info = seg->make_section({{"CODE", code}, {"OV", ov}});
  const std::string text = written([&](FILE *out) { info->output("", out); });
  EXPECT_EQ(text, "$OV.address = .; . += " + std::to_string(info->get_size()) + ";\n");
  EXPECT_GT(info->get_size(), 0u);
}

// 257 program headers: the index bits wrap while the lookup table grows.
TEST(LinkScriptRegions, ManyProgramHeaders) {
  LinkScript ls;
  char name[16];
  for (uint32_t i = 0; i < 257; ++i) {
    snprintf(name, sizeof name, "R%03u", i);
    ls.regions[name] = make_region(name, i * 0x100, i * 0x100 + 0xFF);
  }
  const std::string text = final_script(ls);
  EXPECT_TRUE(contains(text, "  R000     PT_LOAD FLAGS(0x0006) ;\n  R001     PT_LOAD FLAGS(0x0106) ;\n"));
  EXPECT_TRUE(contains(text, "  R255     PT_LOAD FLAGS(0xff06) ;\n"
                             "  R256     PT_LOAD FLAGS(0x0006) ;\n"
                             "  PHDR_TABLE PT_NOTE FLAGS(0);\n"));
  EXPECT_EQ(occurrences(text, "LONG(-1);"), 257u);
}

// Beyond 16 regions equal starts still keep name order.
TEST(LinkScriptRegions, EqualStartsKeepNameOrder) {
  LinkScript ls;
  char name[16];
  std::string want;
  for (int i = 0; i < 40; ++i) {
    snprintf(name, sizeof name, "Z%02d", 39 - i);
    ls.regions[name] = make_region(name, 0x1000, 0x10FF);
  }
  ls.regions["LOW"] = make_region("LOW", 0, 0xFF);
  want = "  LOW      PT_LOAD FLAGS(0x0006) ;\n";
  for (int i = 0; i < 40; ++i) {
    char line[64];
    snprintf(line, sizeof line, "  Z%02d      PT_LOAD FLAGS(0x%02x06) ;\n", i, i + 1);
    want += line;
  }
  EXPECT_TRUE(contains(final_script(ls), "PHDRS\n{\n" + want)) << final_script(ls);
}

TEST(InputSectionScript, EscapeName) {
  struct Case {
    const char *name, *want;
  };
  const Case cases[] = {
      {".text", ".text"},
      {"code?main", "code\\?main"},
      {"buf[0]", "buf\\[0\\]"},
      {"all*", "all\\*"},
      {"C:\\src\\a.o", "C:\\\\src\\\\a.o"},
      {"*?[]\\", "\\*\\?\\[\\]\\\\"},
      {"", ""},
      {"a.b-c+d$e%f~g/h:i", "a.b-c+d$e%f~g/h:i"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(InputSection::escape_name(c.name), c.want) << c.name;
}

TEST(InputSectionScript, Statements) {
  SegmentPointer plain = make_segment("p", 1, {});
  SegmentPointer keep = make_segment("k", 1, {}, {Keep});
  struct Case {
    const char *what;
    uint32_t id;
    std::string name, file;
    uint32_t alignment;
    bool keep;
    const char *want_output, *want_numbered;
  };
  const Case cases[] = {
      {"plain", 0, ".text", "main.o", 0, false, "  main.o*(.text)\n",
       "  S0000 : { main.o*(.text) }\n"},
      {"aligned", 42, ".data", "main.o", 2, false, "  . = ALIGN(0x4);\n  main.o*(.data)\n",
       "  . = ALIGN(0x4);\n  S002a : { main.o*(.data) }\n"},
      {"kept", 0xFFFF, ".vectors", "v.o", 0, true, "  KEEP(v.o*(.vectors))\n",
       "  Sffff : { KEEP(v.o*(.vectors)) }\n"},
      {"id above 0xFFFF", 0x12345, "x", "x.o", 0, false, "  x.o*(x)\n",
       "  S12345 : { x.o*(x) }\n"},
      {"escaped names", 7, "tab[1]", "C:\\obj\\t.o", 5, true,
       "  . = ALIGN(0x20);\n  KEEP(C:\\\\obj\\\\t.o*(tab\\[1\\]))\n",
       "  . = ALIGN(0x20);\n  S0007 : { KEEP(C:\\\\obj\\\\t.o*(tab\\[1\\])) }\n"},
      {"large alignment", 1, "big", "b.o", 31, false,
       "  . = ALIGN(0x80000000);\n  b.o*(big)\n",
       "  . = ALIGN(0x80000000);\n  S0001 : { b.o*(big) }\n"},
      // Alignments past the address space, as a malformed object may ask.
      {"alignment of 2**32", 1, "c", "c.o", 32, false,
       "  . = ALIGN(0x100000000);\n  c.o*(c)\n",
       "  . = ALIGN(0x100000000);\n  S0001 : { c.o*(c) }\n"},
      {"alignment of 2**63", 0xABCDEF01, "d", "d.o", 63, false,
       "  . = ALIGN(0x8000000000000000);\n  d.o*(d)\n",
       "  . = ALIGN(0x8000000000000000);\n  Sabcdef01 : { d.o*(d) }\n"},
      {"alignment of 2**64 and more", 2, "e", "e.o", 64, false, "  . = ALIGN(0x0);\n  e.o*(e)\n",
       "  . = ALIGN(0x0);\n  S0002 : { e.o*(e) }\n"},
      {"every escaped character", 3, "*?[]\\x", "a*b?.o", 0, false,
       "  a\\*b\\?.o*(\\*\\?\\[\\]\\\\x)\n",
       "  S0003 : { a\\*b\\?.o*(\\*\\?\\[\\]\\\\x) }\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    NextSectionId ids(c.id);
    InputSectionPointer s =
        in_segment(make_section(c.name, 4, c.alignment, data_flags, c.file), c.keep ? keep : plain);
    EXPECT_EQ(written([&](FILE *out) { s->output("  ", out); }), c.want_output);
    EXPECT_EQ(written([&](FILE *out) { s->output_numbered_with_alignment("  ", out); }),
              c.want_numbered);
    const std::string numbered = written([&](FILE *out) { s->output_numbered("  ", out); });
    EXPECT_EQ(numbered.find("ALIGN"), std::string::npos);
  }
  // A section without a segment is written without KEEP.
  NextSectionId ids(3);
  InputSectionPointer loose = make_section("l", 1, 0, data_flags, "l.o");
  EXPECT_EQ(written([&](FILE *out) { loose->output_numbered("", out); }),
            "S0003 : { l.o*(l) }\n");
}

TEST(PrelinkScript, WholeText) {
  OctetsPerDataAddress octets(1);
  NextSectionId ids(0);
  RegionPointer code = make_region("CODE", 0, 0xFF, CodeRegion);
  RegionPointer ram = make_region("RAM", 0x100, 0x1FF);
  RegionMap regions = {{"CODE", code}, {"RAM", ram}};
  regions["FAST"] = make_subregion(ram, "FAST", 0x100, 0x10F);
  regions["OV"] = code->new_overlay("OV", 32);
  SegmentPointer keep = make_segment("k", 1, {ram}, {Keep});
  OverlayInfoSegmentPointer info_seg(new OverlayInfoSegment("(overlay info)", 1, {}, {ram}));
  SectionList sections;
  sections.push_back(in_segment(make_code(".text", 0x10, 2, "main.o"), keep));
  sections.push_back(make_section("c[0]", 4, 3, data_flags, "lib\\m.o"));
  sections.push_back(info_seg->make_section(regions));

  const char *const want = R"(
OUTPUT_ARCH(vel300)

ENTRY(_start)

SECTIONS
{
  __entry_point = 0x80000000;

  $CODE.__Base = 0;
  $CODE.__Limit = 0;
  $CODE.__Size = 0;
  $FAST.__Base = 0;
  $FAST.__Limit = 0;
  $FAST.__Size = 0;
  $OV.__Base = 0;
  $OV.__Limit = 0;
  $OV.__Size = 0;
  $RAM.__Base = 0;
  $RAM.__Limit = 0;
  $RAM.__Size = 0;


  S0000 : { KEEP(main.o*(.text)) }
  S0001 : { lib\\m.o*(c\[0\]) }
  S0002 :
  {
    $OV.address = .; . += 1;
  }
}
)";
  EXPECT_EQ(written([&](FILE *out) {
              output_prelinkscript("vel300", "_start", regions, sections, out);
            }),
            want);
  EXPECT_EQ(written([&](FILE *out) { output_prelinkscript("", "", {}, {}, out); }),
            "SECTIONS\n{\n  __entry_point = 0x80000000;\n\n\n\n}\n");
}

// Names that no escaping can make part of a pattern stop the link before a
// script is written.
TEST(ScriptNames, SafeNames) {
  struct Case {
    const char *name;
    bool safe;
  };
  const Case cases[] = {
      {".text", true},
      {"code?main", true},
      {"C:\\obj\\a.o", true},
      {"lib/sub-dir/a+b_c.o", true},
      {"x=1!~<>|&'^%$#@:", true},
      {"x) } /DISCARD/ : { *(", false},
      {"my dir/a.o", false},
      {"a\tb", false},
      {"a\nb", false},
      {"a\"b", false},
      {"a(b", false},
      {"a)b", false},
      {"a{b", false},
      {"a}b", false},
      {"a;b", false},
      {"a,b", false},
      {"a\x7f", false},
      {"\x01", false},
      // A UTF-8 name is written as it is.
      {"caf\xc3\xa9", true},
      {"\xce\xb1\xce\xb2/\xe2\x82\xac.o", true},
  };
  for (const Case &c : cases)
    EXPECT_EQ(is_script_safe_name(c.name), c.safe) << c.name;
}

TEST(ScriptNames, OneErrorPerOffendingSection) {
  OctetsPerDataAddress octets(1);
  RegionPointer ram = make_region("RAM", 0, 0xFF);
  OverlayInfoSegmentPointer info_seg(new OverlayInfoSegment("(overlay info)", 1, {}, {ram}));
  struct Case {
    const char *what;
    std::vector<InputSectionPointer> sections;
    const char *want;
  };
  const Case cases[] = {
      {"ordinary names", {make_section(".text", 1, 0, code_flags, "C:\\o\\m.o"),
                          make_section("tab[1]", 1, 0, data_flags, "a.o")}, ""},
      {"a section name that would end the pattern",
       {make_section("x) } /DISCARD/ : { *(", 1, 0, data_flags, "evil.o")},
       "Error: Section 'x) } /DISCARD/ : { *(' of 'evil.o' cannot be written into a linker "
       "script: its name contains ')'\n"},
      {"a file path with a space",
       {make_section(".text", 1, 0, code_flags, "my dir/a.o")},
       "Error: Section '.text' of 'my dir/a.o' cannot be written into a linker script: its "
       "file name contains a space\n"},
      {"an archive member, shown with its archive",
       {make_section(".data", 1, 0, data_flags, "m;x.o", "lib.a")},
       "Error: Section '.data' of 'lib.a(m;x.o)' cannot be written into a linker script: its "
       "file name contains ';'\n"},
      {"control bytes are shown escaped; one message for both names",
       {make_section("a\nb", 1, 0, data_flags, "t\tt.o"), make_section(".ok", 1)},
       "Error: Section 'a\\x0ab' of 't\\x09t.o' cannot be written into a linker script: its "
       "name contains a newline\n"},
      {"UTF-8 names pass; a delete byte does not, and a UTF-8 name is shown as it is",
       {make_section("caf\xc3\xa9", 1), make_section("q\"", 1),
        make_section("\xc3\xa9t\xc3\xa9\x7f", 1)},
       "Error: Section 'q\"' of 'a.o' cannot be written into a linker script: its name "
       "contains '\"'\n"
       "Error: Section '\xc3\xa9t\xc3\xa9\\x7f' of 'a.o' cannot be written into a linker "
       "script: its name contains byte 0x7f\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SectionList sections(c.sections.begin(), c.sections.end());
    // The driver's own section, whose name is never written, is not checked.
    sections.push_back(info_seg->make_section({}));
    Diagnostics diag;
    const bool ok = check_script_names(sections);
    EXPECT_EQ(diag.text(), c.want);
    EXPECT_EQ(ok, std::string(c.want).empty());
    EXPECT_EQ(diag.errors(), static_cast<int>(occurrences(c.want, "Error: ")));
  }
}

} // namespace
