// resize_sections: sizes read back from a linked image (made by mkobj with
// numbered sections "S" + hexadecimal id) are applied in id order; sections
// the image holds empty or not at all leave the list; sections that must
// not change are checked.
#include "engine_fixture.h"
#include "run_program.h"
#include "scratch_dir.h"

#include "obj_utils.h"
#include "resize_sections.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace engine_test;
using unit_test::run;

namespace {

class ResizeSections : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(scratch.ok()) << scratch.error(); }

  // An image with one numbered section per (id, octets) entry, in the
  // order given; `header` sets the byte order and generation.
  std::string image(const std::vector<std::pair<uint32_t, uint32_t>> &sections,
                    const std::string &header = "") {
    std::string desc = header;
    for (auto [id, octets] : sections) {
      char line[80];
      snprintf(line, sizeof line, "section S%04x alloc size=%u\n", id, octets);
      desc += line;
    }
    std::string desc_path = (dir / "image.desc").string();
    std::string path = (dir / "image.elf").string();
    std::ofstream(desc_path) << desc;
    EXPECT_EQ(run({VLINK_BIN_DIR "/mkobj", desc_path, "-o", path}), 0) << desc;
    return path;
  }

  unit_test::ScratchDir scratch{"resize_sections_test"};
  const fs::path &dir = scratch.path();
};

std::vector<std::string> names_and_sizes(const SectionList &list) {
  std::vector<std::string> out;
  for (const SectionPointer &s : list)
    out.push_back(s->get_name() + "=" + std::to_string(s->get_size()));
  return out;
}

TEST_F(ResizeSections, AppliesSizesInIdOrderAndDropsEmptyAndMissingSections) {
  SectionPointer a = make_section("a", 1), b = make_section("b", 2), c = make_section("c", 3),
                 d = make_section("d", 4), e = make_section("e", 5);
  // The list is in no particular order; an id in neither list is ignored.
  SectionList sections = {d, b, e, a, c};
  SectionList unchanged;
  std::string elf = image({{d->get_id(), 40}, {0xfffff, 9}, {a->get_id(), 10},
                           {b->get_id(), 0}, {e->get_id(), 5}});
  Diagnostics diag;
  resize_sections(sections, unchanged, elf);
  EXPECT_EQ(diag.text(), "");
  EXPECT_EQ(names_and_sizes(sections), (std::vector<std::string>{"a=10", "d=40", "e=5"}));
  // b (size 0 in the image) and c (missing) are dropped; set_size was not
  // called on b.
  EXPECT_EQ(b->get_size(), 2u);
  EXPECT_EQ(c->get_size(), 3u);
}

TEST_F(ResizeSections, SizesAreInTheImagesUnits) {
  SectionPointer data = make_section("data", 1), code = make_code("code", 1);
  SectionList sections = {data, code};
  SectionList unchanged;
  resize_sections(sections, unchanged,
                  image({{data->get_id(), 16}, {code->get_id(), 10}}, "arch 2\n"));
  EXPECT_EQ(names_and_sizes(sections), (std::vector<std::string>{"data=4", "code=2"}));
}

TEST_F(ResizeSections, ReportsUnchangedSectionsThatChanged) {
  SectionPointer moved = make_section("moved", 8), same = make_section("same", 6),
                 grown = make_section("grown", 6), gone = make_section("gone", 6);
  SectionList sections = {moved};
  SectionList unchanged = {grown, same, gone};
  Diagnostics diag;
  resize_sections(sections, unchanged,
                  image({{moved->get_id(), 4}, {same->get_id(), 6}, {grown->get_id(), 7}}));
  EXPECT_EQ(diag.text(), "Error: Internal Error: section 'grown' unexpectedly changed size "
                         "between link stages.\n");
  EXPECT_EQ(diag.errors(), 1);
  EXPECT_EQ(names_and_sizes(sections), (std::vector<std::string>{"moved=4"}));
  // The unchanged list is only read: nothing corrected, nothing removed.
  EXPECT_EQ(names_and_sizes(unchanged),
            (std::vector<std::string>{"grown=6", "same=6", "gone=6"}));
}

// The whole road: sections read from an object, linked by the stand-in
// linker with relaxation into one numbered output section each, and sized
// again from its image. The prefix of the generation-5 code (counted in
// octets) goes; the data (counted in words) keeps its size.
TEST_F(ResizeSections, SizesFromARelaxedLink) {
  std::string object = (dir / "m.o").string();
  std::ofstream(dir / "m.desc") << "endian little\narch 5\n"
                                   "section .text alloc code size=16\n"
                                   "section .data alloc write size=8\n"
                                   "symbol f global .text 8\n"
                                   "reloc .text 0 PREFIX_PCREL f\n";
  ASSERT_EQ(run({VLINK_BIN_DIR "/mkobj", (dir / "m.desc").string(), "-o", object}), 0);
  InputSectionList read;
  get_sections(object, read);
  ASSERT_EQ(read.size(), 2u);
  SectionPointer code = read.front(), data = read.back();
  ASSERT_EQ(code->get_size(), 16u);
  ASSERT_EQ(data->get_size(), 2u);

  char script[512];
  snprintf(script, sizeof script,
           "MEMORY { ram : ORIGIN = 0, LENGTH = 0x10000 }\n"
           "SECTIONS {\n  S%04x : { %s(.text) } > ram\n  S%04x : { %s(.data) } > ram\n}\n",
           code->get_id(), object.c_str(), data->get_id(), object.c_str());
  std::ofstream(dir / "trial.ld") << script;
  std::string elf = (dir / "trial.elf").string();
  ASSERT_EQ(run({VLINK_BIN_DIR "/vld", "-EL", "--pic-relax", "-T", (dir / "trial.ld").string(),
                 object, "-o", elf}),
            0);

  SectionList sections = {code};
  SectionList unchanged = {data};
  Diagnostics diag;
  resize_sections(sections, unchanged, elf);
  EXPECT_EQ(diag.text(), "");
  EXPECT_EQ(names_and_sizes(sections), (std::vector<std::string>{".text=12"}));
}

TEST_F(ResizeSections, UnreadableImageLeavesNothingToPlace) {
  SectionPointer a = make_section("a", 1);
  SectionList sections = {a};
  SectionList unchanged;
  std::string missing = (dir / "missing.elf").string();
  Diagnostics diag;
  resize_sections(sections, unchanged, missing);
  EXPECT_EQ(diag.text(),
            "Error: Error reading '" + missing + "': No such file or directory\n\n");
  EXPECT_TRUE(sections.empty());
}

TEST_F(ResizeSections, EmptyListsAndImage) {
  SectionList sections, unchanged;
  Diagnostics diag;
  resize_sections(sections, unchanged, image({}));
  EXPECT_EQ(diag.text(), "");
  EXPECT_TRUE(sections.empty());
}

}  // namespace
