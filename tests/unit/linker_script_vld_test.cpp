// The generated scripts as the linker reads them: objects made by mkobj are
// linked by vld with the final, trial and prelink scripts written from a
// model, and vld's map must show every section where the model says. This
// is what the grouping into output sections, the padding lines, the
// alignment lines and the escaping of names are for.
#include "engine_fixture.h"
#include "file_text.h"
#include "run_program.h"
#include "scratch_dir.h"

#include "globals.h"
#include "ldscript_writer.h"
#include "ldscript_names.h"
#include "map_reader.h"

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace engine_test;
using unit_test::read_file;
using unit_test::run;
using unit_test::write_file;

namespace {

// "file(section)" to address, and numbered output section to size, as the
// map of a link shows them (read by vmap's reader of GNU ld's map format).
struct LinkMap {
  std::map<std::string, uint32_t> inputs;
  std::map<std::string, uint32_t> section_sizes;
};

LinkMap parse_map(const std::string &text) {
  LinkMap map;
  vmap::MapFile file;
  std::string error;
  EXPECT_TRUE(vmap::parse_map(text, "vld.map", file, error)) << error;
  for (const vmap::MapOutputSection &os : file.outputs) {
    if (!os.placed)
      continue;
    map.section_sizes[os.name] = static_cast<uint32_t>(os.size);
    for (const vmap::MapItem &item : os.items)
      if (item.kind == vmap::MapItem::Input)
        map.inputs[item.file + "(" + item.name + ")"] = static_cast<uint32_t>(item.address);
  }
  return map;
}

class ScriptsThroughVld : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.ok()) << scratch.error();
    ASSERT_TRUE(cwd.enter(scratch.path())) << cwd.error();
    saved_octets = octets_per_data_address;
    octets_per_data_address = 1;
  }
  void TearDown() override { octets_per_data_address = saved_octets; }

  void object(const std::string &name, const std::string &desc) {
    write_file("obj.desc", desc);
    ASSERT_EQ(run({VLINK_BIN_DIR "/mkobj", "obj.desc", "-o", name}, "mkobj.log"), 0)
        << read_file("mkobj.log");
    objects.push_back(name);
  }

  // Writes a script, links the objects with it and returns vld's map.
  LinkMap link(const std::string &stem, const std::function<void(FILE *)> &write,
               const std::vector<std::string> &options = {}) {
    const std::string script = stem + ".ld";
    FILE *out = fopen(script.c_str(), "w");
    EXPECT_NE(out, nullptr);
    if (!out)
      return {};
    write(out);
    fclose(out);
    std::vector<std::string> args = {VLINK_BIN_DIR "/vld", "-T", script};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), objects.begin(), objects.end());
    args.insert(args.end(), {"-o", stem + ".elf", "-Map", stem + ".map"});
    EXPECT_EQ(run(args, stem + ".log"), 0) << read_file(stem + ".log") << read_file(script);
    return parse_map(read_file(stem + ".map"));
  }

  unit_test::ScratchDir scratch{"linker_script_vld_test"};
  unit_test::WorkingDirectory cwd;
  int saved_octets = 0;
  std::vector<std::string> objects;
};

constexpr uint32_t private_data = data_flags | InputSection::private_flag;
constexpr uint32_t tersa_code = code_flags | InputSection::tersa_flag;

TEST_F(ScriptsThroughVld, EverySectionWhereThePackingPutIt) {
  object("main.o", "section .text alloc code size=0x20\n"
                   "section .data alloc write size=8\n"
                   "section code?main alloc code size=0x10 align=2\n"
                   "symbol main global .text 0\n");
  object("util.o", "section .text alloc code tersa size=0x10 align=2\n"
                   "section .rodata alloc private size=6\n"
                   "section .more alloc write size=5\n");
  object("dir\\b.o", "section buf[1] alloc write size=4 align=3\n");
  object("nl.o", "section .noinit nobits alloc write size=0x10\n");

  LinkScript ls;
  ls.chip_name = "vel400";
  ls.entry_point = "main";
  ls.image_checksum_region = "DATA";
  RegionPointer code = make_region("CODE", 0, 0xFFF, CodeRegion);
  RegionPointer data = make_region("DATA", 0, 0x7FF);
  RegionPointer sub = make_subregion(data, "SUB", 0x400, 0x4FF);
  RegionPointer buf = make_region("BUF", 0x800, 0x8FF, NoLoadRegion);
  ls.regions = {{"CODE", code}, {"DATA", data}, {"SUB", sub}, {"BUF", buf}};
  SegmentPointer any = make_segment("any", 1, {});

  struct Placement {
    RegionPointer region;
    InputSectionPointer section;
    uint32_t from, address;
  };
  const std::vector<Placement> placements = {
      {code, make_code(".text", 0x20, 0, "main.o"), 0x80000000, 0x80000000},
      // Adjacent, but compact code: an output section of its own.
      {code, make_section(".text", 0x10, 2, tersa_code, "util.o"), 0x80000000, 0x80000020},
      // Raised lower bound and a gap.
      {code, make_code("code?main", 0x10, 2, "main.o"), 0x80000100, 0x80000100},
      {data, make_section(".data", 8, 0, data_flags, "main.o"), 0x10, 0x10},
      {data, make_section(".rodata", 6, 0, private_data, "util.o"), 0x10, 0x18},
      // Right after the private section, but not private.
      {data, make_section(".more", 5, 0, data_flags, "util.o"), 0x10, 0x1e},
      {sub, make_section("buf[1]", 4, 3, data_flags, "dir\\b.o"), 0x400, 0x400},
      {buf, make_section(".noinit", 0x10, 0, data_flags, "nl.o"), 0x800, 0x800},
  };
  SectionList all;
  for (const Placement &p : placements) {
    in_segment(p.section, any);
    uint32_t address = 0;
    ASSERT_TRUE(p.region->pack_in(p.section, p.from, p.region->get_end(), address));
    ASSERT_EQ(address, p.address) << p.section->get_name();
    all.push_back(p.section);
  }
  ASSERT_TRUE(check_script_names(all));

  const LinkMap final_map =
      link("final", [&](FILE *out) { output_linkscript(ls, out, 0x1234, false, true); });
  for (const Placement &p : placements) {
    const std::string key = p.section->get_filename() + "(" + p.section->get_name() + ")";
    ASSERT_TRUE(final_map.inputs.count(key)) << key;
    EXPECT_EQ(final_map.inputs.at(key), p.address) << key;
  }
  EXPECT_TRUE(data->has_checksum());

  // The trial script gives every section a numbered output section whose
  // size can be read back.
  const LinkMap trial_map = link(
      "trial", [&](FILE *out) { output_linkscript(ls, out, 0x1234, true, false); },
      {"--pic-relax"});
  // The prelink script needs no placement at all.
  const LinkMap prelink_map = link("prelink", [&](FILE *out) {
    output_prelinkscript(ls.chip_name, ls.entry_point, ls.regions, all, out);
  });
  for (const Placement &p : placements) {
    char numbered[16];
    snprintf(numbered, sizeof numbered, "S%04x", p.section->get_id());
    for (const LinkMap *map : {&trial_map, &prelink_map}) {
      ASSERT_TRUE(map->section_sizes.count(numbered)) << numbered;
      EXPECT_EQ(map->section_sizes.at(numbered), p.section->get_size()) << numbered;
    }
  }
}

} // namespace
