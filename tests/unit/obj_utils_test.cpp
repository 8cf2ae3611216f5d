// Reading objects, archives and linked images: which sections come out, in
// which order, with which flags and units; what damaged files report; and
// the sizes read back from numbered output sections. Every object is made
// by mkobj in the test itself, archives by ar; damaged files are cut or
// patched copies of good ones.
#include "file_text.h"
#include "run_program.h"
#include "scratch_dir.h"

#include "globals.h"
#include "inputsection.h"
#include "obj_utils.h"
#include "process_state.h"
#include "warn.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using unit_test::read_file;
using unit_test::run;
using unit_test::write_file;

namespace {

// Runs every test in a fresh directory of its own, with the process-wide
// values of a run that has read nothing yet.
class ObjUtils : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.ok()) << scratch.error();
    ASSERT_TRUE(cwd.enter(scratch.path())) << cwd.error();
    reset_process_state();
  }

  // Writes the object `name` from the mkobj description `desc`.
  void object(const std::string &name, const std::string &desc) {
    write_file(name + ".desc", desc);
    ASSERT_EQ(run({VLINK_BIN_DIR "/mkobj", name + ".desc", "-o", name}), 0) << desc;
  }
  void archive(const std::string &name, const std::vector<std::string> &members) {
    std::vector<std::string> args = {VLINK_AR_TOOL, "rc", name};
    args.insert(args.end(), members.begin(), members.end());
    ASSERT_EQ(run(args), 0);
  }

  unit_test::ScratchDir scratch{"obj_utils_test"};
  unit_test::WorkingDirectory cwd;
};

std::string flag_names(uint32_t flags) {
  std::string s;
  const std::pair<uint32_t, const char *> bits[] = {
      {0x1, "alloc"}, {0x10, "code"}, {0x40000000, "private"},
      {0x80000000, "tersa"}, {0x20000000, "tersa2"},
  };
  for (auto [bit, name] : bits)
    if (flags & bit)
      s += s.empty() ? name : std::string(",") + name;
  return s;
}

// One line per section: display name, section name, size in units,
// alignment, the flag bits that matter, octets per unit.
std::vector<std::string> describe(const InputSectionList &sections) {
  std::vector<std::string> lines;
  for (const InputSectionPointer &s : sections) {
    std::ostringstream line;
    line << s->get_filename_for_display() << " " << s->get_name() << " size=" << s->get_size()
         << " align=" << s->get_alignment() << " " << flag_names(s->get_flags())
         << " opb=" << s->get_octets_per_byte();
    lines.push_back(line.str());
  }
  return lines;
}

struct Read {
  std::vector<std::string> sections;
  std::string messages;
};

Read read_files(const std::vector<std::string> &files) {
  InputSectionList result;
  testing::internal::CaptureStderr();
  for (const std::string &f : files)
    get_sections(f, result);
  std::string messages = testing::internal::GetCapturedStderr();
  return {describe(result), messages};
}

// --- one object ------------------------------------------------------------

struct ObjectCase {
  const char *what;
  const char *desc;
  std::vector<std::string> sections;
  const char *messages;
};

const ObjectCase object_cases[] = {
    {"only allocated sections with contents count, in section order",
     "section .text alloc code size=8 align=2\n"
     "section .debug_info size=10\n"
     "section .data alloc write size=6\n"
     "section .empty alloc code size=0\n"
     "section .comment size=4\n"
     "section .bss nobits alloc write size=16 align=3\n"
     "section .ebss nobits alloc write size=0\n",
     {"m.o .text size=8 align=2 alloc,code opb=1", "m.o .data size=6 align=0 alloc opb=1",
      "m.o .bss size=16 align=3 alloc opb=1"},
     ""},
    {"debugging and empty sections only: nothing, silently",
     "arch 2\nsection .debug_info size=10\nsection .debug_line size=3\n"
     "section .text alloc code size=0\nsection .bss nobits alloc size=0\n",
     {},
     ""},
    {"generation 1 counts 4 octets per unit, code and data",
     "arch 1\nsection .text alloc code size=8\nsection .data alloc size=12\n",
     {"m.o .text size=2 align=0 alloc,code opb=4", "m.o .data size=3 align=0 alloc opb=4"},
     ""},
    {"generation 2", "arch 2\nsection .data alloc size=4\n", {"m.o .data size=1 align=0 alloc opb=4"}, ""},
    {"generation 3", "arch 3\nsection .data alloc size=4\n", {"m.o .data size=1 align=0 alloc opb=4"}, ""},
    {"generation 4 is octet-addressed", "arch 4\nsection .data alloc size=4\n",
     {"m.o .data size=4 align=0 alloc opb=1"}, ""},
    {"generation 5: code in octets, data in words",
     "arch 5\nsection .text alloc code size=6\nsection .data alloc size=8\n",
     {"m.o .text size=6 align=0 alloc,code opb=1", "m.o .data size=2 align=0 alloc opb=4"},
     ""},
    {"a generation outside the table counts as not stated", "arch 9\nsection .data alloc size=4\n",
     {"m.o .data size=4 align=0 alloc opb=1"}, ""},
    {"the DSP's section header bits, big-endian",
     "section p alloc private size=4\nsection t alloc code tersa size=4\n"
     "section u alloc code tersa2 size=4\nsection all alloc code private tersa tersa2 size=4\n",
     {"m.o p size=4 align=0 alloc,private opb=1", "m.o t size=4 align=0 alloc,code,tersa opb=1",
      "m.o u size=4 align=0 alloc,code,tersa2 opb=1",
      "m.o all size=4 align=0 alloc,code,private,tersa,tersa2 opb=1"},
     ""},
    {"the DSP's section header bits, little-endian",
     "endian little\nsection p alloc private size=4\nsection t alloc code tersa size=4\n"
     "section u alloc code tersa2 size=4\n",
     {"m.o p size=4 align=0 alloc,private opb=1", "m.o t size=4 align=0 alloc,code,tersa opb=1",
      "m.o u size=4 align=0 alloc,code,tersa2 opb=1"},
     ""},
    {"bits of headers that agree in position and size go to the right section",
     "section a alloc nobits size=4\nsection b alloc nobits private size=4\n"
     "section c alloc nobits tersa size=4\n",
     {"m.o a size=4 align=0 alloc opb=1", "m.o b size=4 align=0 alloc,private opb=1",
      "m.o c size=4 align=0 alloc,tersa opb=1"},
     ""},
    {"a size that is not a whole number of units is rounded down",
     "arch 2\nsection .data alloc size=10\nsection .text alloc code size=7\n",
     {"m.o .data size=2 align=0 alloc opb=4", "m.o .text size=1 align=0 alloc,code opb=4"},
     "Error: Size of section .data is not a whole number of words.\n"
     "Error: Size of section .text is not a whole number of words.\n"},
};

TEST_F(ObjUtils, SectionsOfOneObject) {
  for (const ObjectCase &c : object_cases) {
    SCOPED_TRACE(c.what);
    object("m.o", c.desc);
    Read r = read_files({"m.o"});
    EXPECT_EQ(r.sections, c.sections);
    EXPECT_EQ(r.messages, c.messages);
  }
}

// --- the process-wide values -------------------------------------------------

struct FirstObjectCase {
  const char *what;
  std::vector<std::string> descs;  // read in this order; "text" is no object
  int endianness;
  int octets_per_data_address;
};

const FirstObjectCase first_object_cases[] = {
    {"little-endian, not stated, then big-endian generation 2",
     {"endian little\n", "endian big\narch 2\n"}, 1, 1},
    {"big-endian generation 3, then little-endian generation 4",
     {"endian big\narch 3\nsection .t alloc size=4\n", "endian little\narch 4\n"}, 0, 4},
    {"generation 5 words", {"arch 5\nsection .t alloc code size=4\n"}, 0, 4},
    {"a file that is no object sets nothing", {"text", "endian little\narch 1\n"}, 1, 4},
};

TEST_F(ObjUtils, FirstObjectFixesByteOrderAndUnits) {
  for (const FirstObjectCase &c : first_object_cases) {
    SCOPED_TRACE(c.what);
    endianness = 2;
    octets_per_data_address = -1;
    std::vector<std::string> files;
    for (size_t i = 0; i < c.descs.size(); ++i) {
      std::string name = "f" + std::to_string(i) + ".o";
      if (c.descs[i] == "text")
        write_file(name, "not an object\n");
      else
        object(name, c.descs[i]);
      files.push_back(name);
    }
    read_files(files);
    EXPECT_EQ(endianness, c.endianness);
    EXPECT_EQ(octets_per_data_address, c.octets_per_data_address);
  }
}

// --- archives and order ------------------------------------------------------

TEST_F(ObjUtils, ArchiveMembersInOrderWithTheirOwnByteOrderAndUnits) {
  object("be.o", "arch 2\nsection code alloc code tersa size=8\nsection d alloc private size=4\n");
  object("le.o", "endian little\narch 4\nsection x alloc code tersa2 size=3\n");
  write_file("notes.txt", "a text member\n");
  object("le5.o", "endian little\narch 5\nsection c alloc code size=3 align=1\n"
                  "section w alloc size=8 private align=2\n");
  archive("lib.a", {"be.o", "le.o", "notes.txt", "le5.o"});
  Read r = read_files({"lib.a"});
  EXPECT_EQ(r.sections, (std::vector<std::string>{
                            "lib.a(be.o) code size=2 align=0 alloc,code,tersa opb=4",
                            "lib.a(be.o) d size=1 align=0 alloc,private opb=4",
                            "lib.a(le.o) x size=3 align=0 alloc,code,tersa2 opb=1",
                            "lib.a(le5.o) c size=3 align=1 alloc,code opb=1",
                            "lib.a(le5.o) w size=2 align=2 alloc,private opb=4",
                        }));
  EXPECT_EQ(r.messages, "Error: File 'notes.txt' in archive 'lib.a' is not an object file: "
                        "file format not recognized\n\n");
  EXPECT_EQ(error_count, 1);
  EXPECT_EQ(endianness, 0);
  EXPECT_EQ(octets_per_data_address, 4);
}

TEST_F(ObjUtils, EmptyArchiveGivesNothing) {
  archive("empty.a", {});
  ASSERT_EQ(read_file("empty.a"), "!<arch>\n");
  Read r = read_files({"empty.a"});
  EXPECT_TRUE(r.sections.empty());
  EXPECT_EQ(r.messages, "");
  EXPECT_EQ(endianness, 2);
  EXPECT_EQ(octets_per_data_address, -1);
}

TEST_F(ObjUtils, SectionsInCommandLineMemberAndSectionOrder) {
  object("z.o", "section .z2 alloc size=1\nsection .z1 alloc size=1\n");
  object("m1.o", "section .b alloc size=1\nsection .a alloc size=1\n");
  object("m2.o", "section .a alloc size=2\n");
  object("a.o", "section .c alloc size=1\n");
  archive("lib.a", {"m2.o", "m1.o"});
  Read r = read_files({"z.o", "lib.a", "a.o"});
  EXPECT_EQ(r.sections, (std::vector<std::string>{
                            "z.o .z2 size=1 align=0 alloc opb=1",
                            "z.o .z1 size=1 align=0 alloc opb=1",
                            "lib.a(m2.o) .a size=2 align=0 alloc opb=1",
                            "lib.a(m1.o) .b size=1 align=0 alloc opb=1",
                            "lib.a(m1.o) .a size=1 align=0 alloc opb=1",
                            "a.o .c size=1 align=0 alloc opb=1",
                        }));
  EXPECT_EQ(r.messages, "");
}

// Inputs up to 1 MiB are read whole, larger ones mapped: an object and an
// archive past that size, with small members on either side of the large
// one, read as the small ones do.
TEST_F(ObjUtils, LargeObjectsAndArchivesReadAsSmallOnes) {
  object("big.o", "section .big alloc size=1200000 fill=7\nsection .after alloc size=3\n");
  object("m1.o", "section .one alloc size=1\n");
  object("m3.o", "endian little\nsection .three alloc size=2\n");
  archive("lib.a", {"m1.o", "big.o", "m3.o"});
  Read r = read_files({"big.o", "lib.a"});
  EXPECT_EQ(r.sections, (std::vector<std::string>{
                            "big.o .big size=1200000 align=0 alloc opb=1",
                            "big.o .after size=3 align=0 alloc opb=1",
                            "lib.a(m1.o) .one size=1 align=0 alloc opb=1",
                            "lib.a(big.o) .big size=1200000 align=0 alloc opb=1",
                            "lib.a(big.o) .after size=3 align=0 alloc opb=1",
                            "lib.a(m3.o) .three size=2 align=0 alloc opb=1",
                        }));
  EXPECT_EQ(r.messages, "");
}

TEST_F(ObjUtils, InputSectionKeepsMemberAndArchiveNames) {
  object("m.o", "section .t alloc size=4\n");
  archive("lib.a", {"m.o"});
  InputSectionList result;
  get_sections("lib.a", result);
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result.front()->get_filename(), "m.o");
  EXPECT_EQ(result.front()->get_real_filename(), "lib.a");
}

// --- damaged and wrong files -------------------------------------------------

void truncate_copy(const std::string &from, const std::string &to, size_t n) {
  write_file(to, read_file(from).substr(0, n));
}

void patch_copy(const std::string &from, const std::string &to, size_t at, const std::string &bytes) {
  std::string s = read_file(from);
  s.replace(at, bytes.size(), bytes);
  write_file(to, s);
}

// Offset of the member `name` header's size field in an ar archive.
size_t member_size_field(const std::string &archive, const std::string &name) {
  std::string s = read_file(archive);
  size_t at = s.find(name + "/");
  EXPECT_NE(at, std::string::npos);
  return at + 48;
}

struct DamageCase {
  const char *what;
  // Makes the file "bad" from good.o (an object) and lib.a (good.o, then
  // other.o); returns the name to read.
  std::string (*make)();
  std::vector<std::string> sections;
  const char *messages;
};

const DamageCase damage_cases[] = {
    {"missing file", [] { return std::string("missing.o"); }, {},
     "Error: Error reading 'missing.o': No such file or directory\n\n"},
    {"directory", [] { fs::create_directory("sub.o"); return std::string("sub.o"); }, {},
     "Error: Error reading 'sub.o': file format not recognized\n\n"},
    {"text file", [] { write_file("t.o", "SECTIONS { }\n"); return std::string("t.o"); }, {},
     "Error: Error reading 't.o': file format not recognized\n\n"},
    {"empty file", [] { write_file("e.o", ""); return std::string("e.o"); }, {},
     "Error: Error reading 'e.o': file format not recognized\n\n"},
    {"object cut inside the ELF header",
     [] { truncate_copy("good.o", "bad.o", 30); return std::string("bad.o"); }, {},
     "Error: Error reading 'bad.o': file format not recognized\n\n"},
    {"object cut after the ELF header",
     [] { truncate_copy("good.o", "bad.o", 52); return std::string("bad.o"); }, {},
     "Error: Error reading 'bad.o': file format not recognized\n\n"},
    {"object cut inside its section header table",
     [] { truncate_copy("good.o", "bad.o", read_file("good.o").size() - 10); return std::string("bad.o"); },
     {}, "Error: Error reading 'bad.o': file format not recognized\n\n"},
    {"section header table offset past the end",
     [] { patch_copy("good.o", "bad.o", 32, std::string("\x00\x01\x00\x00", 4)); return std::string("bad.o"); },
     {}, "Error: Error reading 'bad.o': file format not recognized\n\n"},
    {"section header count past the end",
     [] { patch_copy("good.o", "bad.o", 48, "\xff\xff"); return std::string("bad.o"); }, {},
     "Error: Error reading 'bad.o': file format not recognized\n\n"},
    {"section header entry size too small",
     [] { patch_copy("good.o", "bad.o", 46, std::string("\x00\x10", 2)); return std::string("bad.o"); },
     {}, "Error: Error reading 'bad.o': file format not recognized\n\n"},
    {"archive cut inside the ar magic",
     [] { truncate_copy("lib.a", "bad.a", 5); return std::string("bad.a"); }, {},
     "Error: Error reading 'bad.a': file format not recognized\n\n"},
    {"archive cut inside its first member's header",
     [] { truncate_copy("lib.a", "bad.a", member_size_field("lib.a", "good.o") - 10); return std::string("bad.a"); },
     {}, "Error: Problem reading archive 'bad.a': file truncated\n"},
    {"archive cut inside a member's header after a text member",
     [] {
       write_file("notes.txt", "text\n");
       EXPECT_EQ(run({VLINK_AR_TOOL, "rc", "text.a", "notes.txt", "good.o"}), 0);
       truncate_copy("text.a", "bad.a", member_size_field("text.a", "good.o"));
       return std::string("bad.a");
     },
     {},
     "Error: File 'notes.txt' in archive 'bad.a' is not an object file: file format not recognized\n\n"
     "Error: Problem reading archive 'bad.a': file truncated\n"},
    {"archive cut inside its first member",
     [] { truncate_copy("lib.a", "bad.a", member_size_field("lib.a", "good.o") + 100); return std::string("bad.a"); },
     {}, "Error: File 'good.o' in archive 'bad.a' is not an object file: file format not recognized\n\n"},
    {"archive cut inside its second member's header: the first member stays",
     [] { truncate_copy("lib.a", "bad.a", member_size_field("lib.a", "other.o") - 20); return std::string("bad.a"); },
     {"bad.a(good.o) .text size=8 align=0 alloc,code opb=1"},
     "Error: Problem reading archive 'bad.a': file truncated\n"},
    {"archive cut inside its second member: the first member stays",
     [] { truncate_copy("lib.a", "bad.a", read_file("lib.a").size() - 30); return std::string("bad.a"); },
     {"bad.a(good.o) .text size=8 align=0 alloc,code opb=1"},
     "Error: File 'other.o' in archive 'bad.a' is not an object file: file format not recognized\n\n"},
    {"member size that is not a number",
     [] { patch_copy("lib.a", "bad.a", member_size_field("lib.a", "good.o"), "abc       "); return std::string("bad.a"); },
     {}, "Error: Problem reading archive 'bad.a': malformed archive\n"},
    // The last member's own contents are whole, so it is read; the walk
    // then fails where the size sends it.
    {"member size pointing back into the archive",
     [] { patch_copy("lib.a", "bad.a", member_size_field("lib.a", "other.o"), "-200      "); return std::string("bad.a"); },
     {"bad.a(good.o) .text size=8 align=0 alloc,code opb=1", "bad.a(other.o) .o size=4 align=0 alloc opb=1"},
     "Error: Problem reading archive 'bad.a': malformed archive\n"},
    {"member size far past the end",
     [] { patch_copy("lib.a", "bad.a", member_size_field("lib.a", "other.o"), "9999999999"); return std::string("bad.a"); },
     {"bad.a(good.o) .text size=8 align=0 alloc,code opb=1", "bad.a(other.o) .o size=4 align=0 alloc opb=1"},
     "Error: Problem reading archive 'bad.a': file truncated\n"},
};

TEST_F(ObjUtils, DamagedFilesAreReportedAndReadingGoesOn) {
  object("good.o", "section .text alloc code size=8\n");
  object("other.o", "endian little\nsection .o alloc size=4\n");
  archive("lib.a", {"good.o", "other.o"});
  for (const DamageCase &c : damage_cases) {
    SCOPED_TRACE(c.what);
    error_count = 0;
    std::string bad = c.make();
    object("after.o", "section .after alloc size=2\n");
    Read r = read_files({bad, "after.o"});
    std::vector<std::string> expected = c.sections;
    expected.push_back("after.o .after size=2 align=0 alloc opb=1");
    EXPECT_EQ(r.sections, expected);
    EXPECT_EQ(r.messages, c.messages);
    EXPECT_GE(error_count, 1);
  }
}

// Every single byte of a small object and of a small archive, set to a few
// hostile values in turn: each read must come back (under the sanitizers:
// without a bad access), whatever it reports.
TEST_F(ObjUtils, NoSingleDamagedByteCrashesTheReader) {
  object("m.o", "endian little\narch 2\nsection .text alloc code tersa size=8\n"
                "section S0001 alloc private size=4\nsection .bss nobits alloc size=4\n");
  object("n.o", "section .d alloc size=4\n");
  archive("lib.a", {"m.o", "n.o"});
  for (const char *original : {"m.o", "lib.a"}) {
    const std::string good = read_file(original);
    for (size_t at = 0; at < good.size(); ++at) {
      for (char value : {'\x00', '\x7f', '\xff'}) {
        std::string bad = good;
        bad[at] = value;
        write_file("bad", bad);
        InputSectionList result;
        SectionSizeMap sizes;
        testing::internal::CaptureStderr();
        get_sections("bad", result);
        get_section_sizes("bad", sizes);
        testing::internal::GetCapturedStderr();
        for (const InputSectionPointer &section : result)
          ASSERT_NE(section->get_octets_per_byte(), 0u) << original << " byte " << at;
      }
    }
  }
}

// --- sizes of a linked image -------------------------------------------------

TEST_F(ObjUtils, SizesOfNumberedSections) {
  object("image.elf", "arch 2\n"
                      "section S0000 alloc code size=8\n"
                      "section S0001 alloc size=12\n"
                      "section S002a alloc write size=16\n"
                      "section S12345 alloc size=10\n"  // rounded down
                      "section SCHECKSUM alloc size=4\n"
                      "section .text alloc code size=4\n"
                      "section S alloc size=4\n"
                      "section S12g alloc size=4\n"
                      "section s0003 alloc size=4\n"
                      "section S0007 size=8\n"  // not allocated: read too
                      "section S123456789 alloc size=4\n");
  SectionSizeMap sizes = {{1, 99}, {3, 7}, {42, 1}};
  testing::internal::CaptureStderr();
  get_section_sizes("image.elf", sizes);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(sizes, (SectionSizeMap{{0, 2}, {1, 3}, {3, 7}, {7, 2}, {42, 4}, {0x12345, 2}}));
}

// Sections come in any id order, and two names may give one id ("S1" and
// "S0001"): the table is by id, and the later section of an id holds.
TEST_F(ObjUtils, SizesAreByIdAndTheLaterSectionOfAnIdHolds) {
  object("image.elf", "section S0009 alloc size=1\n"
                      "section S0001 alloc size=2\n"
                      "section S0004 alloc size=3\n"
                      "section S1 alloc size=5\n"
                      "section S0000 alloc size=6\n");
  SectionSizeMap sizes = {{1, 99}, {2, 98}, {10, 97}};
  get_section_sizes("image.elf", sizes);
  EXPECT_EQ(sizes, (SectionSizeMap{{0, 6}, {1, 5}, {2, 98}, {4, 3}, {9, 1}, {10, 97}}));
  EXPECT_EQ(error_count, 0);
}

TEST_F(ObjUtils, SizesUseTheUnitsOfTheImagesGeneration) {
  object("g5.elf", "endian little\narch 5\nsection S0000 alloc code size=10\n"
                   "section S0001 alloc write size=10\n");
  object("g4.elf", "arch 4\nsection S0002 alloc size=10\n");
  SectionSizeMap sizes;
  get_section_sizes("g5.elf", sizes);
  get_section_sizes("g4.elf", sizes);
  EXPECT_EQ(sizes, (SectionSizeMap{{0, 10}, {1, 2}, {2, 10}}));
  EXPECT_EQ(error_count, 0);
}

TEST_F(ObjUtils, SizesOfAnUnreadableImageStayAsTheyWere) {
  object("good.o", "section S0000 alloc size=4\n");
  archive("lib.a", {"good.o"});
  truncate_copy("good.o", "cut.elf", 60);
  const std::pair<const char *, const char *> cases[] = {
      {"missing.elf", "Error: Error reading 'missing.elf': No such file or directory\n\n"},
      {"cut.elf", "Error: Error reading 'cut.elf': file format not recognized\n\n"},
      {"lib.a", "Error: Error reading 'lib.a': file format not recognized\n\n"},
  };
  for (auto [file, message] : cases) {
    SCOPED_TRACE(file);
    SectionSizeMap sizes = {{0, 9}};
    testing::internal::CaptureStderr();
    get_section_sizes(file, sizes);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), message);
    EXPECT_EQ(sizes, (SectionSizeMap{{0, 9}}));
  }
}

// --- more sections than the ELF header can count ----------------------------

// From 65,280 sections on, an ELF file keeps its section count and the index
// of its string table in section 0's header. The image vld links, with one
// numbered output section per input section as the prelink has it, from two
// objects of 32,700 sections each must come out whole: every section with
// the bits of its own header and its own size. Runs of NOBITS sections
// share a file position and a size, so only the order of the headers tells
// them apart.
TEST_F(ObjUtils, ImageWithExtendedSectionNumbering) {
  constexpr int per_object = 32700;
  const char *objects[] = {"a.o", "b.o"};
  auto size = [](int i) { return 4 + i % 3 * 4; };
  auto is_private = [](int i) { return i % 7 == 0 || i % 11 == 0; };
  auto is_nobits = [](int i) { return i % 100 >= 90; };
  std::string script = "SECTIONS\n{\n";
  std::vector<std::string> expected_image;
  SectionSizeMap expected_sizes;
  for (int o = 0; o < 2; ++o) {
    std::string desc;
    for (int k = 0; k < per_object; ++k) {
      const int i = o * per_object + k;
      const std::string name = "x" + std::to_string(k);
      desc += "section " + name + (is_nobits(i) ? " nobits" : "") + " alloc write" +
              (is_private(i) ? " private" : "") + " size=" + std::to_string(size(i)) + "\n";
      char id[16];
      std::snprintf(id, sizeof id, "S%04x", i);
      script += "  " + std::string(id) + " : { " + objects[o] + "*(" + name + ") }\n";
      expected_image.push_back("image.elf " + std::string(id) + " size=" +
                               std::to_string(size(i)) + " align=0 " +
                               (is_private(i) ? "alloc,private" : "alloc") + " opb=1");
      expected_sizes.emplace_back(static_cast<uint32_t>(i), static_cast<uint32_t>(size(i)));
    }
    write_file(std::string(objects[o]) + ".desc", desc);
    ASSERT_EQ(run({VLINK_BIN_DIR "/mkobj", std::string(objects[o]) + ".desc", "-o", objects[o]}),
              0);
  }
  script += "}\n";
  write_file("prelink.ld", script);
  ASSERT_EQ(run({VLINK_BIN_DIR "/vld", "a.o", "b.o", "-T", "prelink.ld", "-o", "image.elf"}), 0);

  Read image = read_files({"image.elf"});
  EXPECT_EQ(image.messages, "");
  // Compared whole, not element by element: a failure would list 65,400.
  EXPECT_TRUE(image.sections == expected_image);
  SectionSizeMap sizes;
  get_section_sizes("image.elf", sizes);
  EXPECT_TRUE(sizes == expected_sizes);
  EXPECT_EQ(error_count, 0);
}

}  // namespace
