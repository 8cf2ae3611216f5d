// vlink as a library: plan_link runs the driver's stages up to packing in
// the calling process, as often as it is called. A second run on the same
// inputs places every section where the first did, also after a run that
// failed (fatally or not), and a failed run leaves no temporary file. The
// sizes come from the prelink, from the objects (no vld run) or from a
// prelink image kept by an earlier link, which then gives exactly the
// final script that link wrote.
#include "file_text.h"
#include "run_program.h"
#include "scratch_dir.h"

#include "ldscript_writer.h"
#include "link_plan.h"
#include "cleanup.h"
#include "region.h"
#include "run_ld.h"
#include "section.h"
#include "segment.h"
#include "warn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using unit_test::read_file;
using unit_test::run;
using unit_test::write_file;

namespace {

using Words = std::vector<std::string>;

// The project: two objects and a link script placing code in one region
// and data over two. One code section nothing refers to, so that
// --gc-sections changes what the prelink keeps.
const char main_desc[] = "section text?main alloc code size=0x10\n"
                         "section text?unused alloc code size=0x40\n"
                         "section text?used alloc code size=8 align=2\n"
                         "section vars alloc write size=4\n"
                         "section table alloc write size=0x10 align=3\n"
                         "symbol main global text?main 0\n"
                         "symbol used global text?used 0\n"
                         "symbol v global vars 0\n"
                         "symbol t global table 0\n"
                         "symbol helper undef\n"
                         "reloc text?main 0 ABS32 used\n"
                         "reloc text?main 4 ABS32 helper\n"
                         "reloc text?main 8 ABS32 v\n"
                         "reloc text?main 12 ABS32 t\n";
const char helper_desc[] = "section text?helper alloc code size=0x18 align=1\n"
                           "section vars alloc write size=6\n"
                           "symbol helper global text?helper 0\n"
                           "symbol hv global vars 0\n"
                           "reloc text?helper 0 ABS32 hv\n";
const char app_link[] = "chip vel400;\n"
                        "region PROG 0 0x3ff code;\n"
                        "region RAM 0 0xff data;\n"
                        "region RAM2 0x100 0x1ff data;\n"
                        "segment text 1 PROG;\n"
                        "segment vars 2 RAM, RAM2;\n"
                        "segment table 1 RAM2;\n"
                        "start main;\n";

// The process's temporary directory, made before anything asks for it
// (the driver's choice of directory is made once per process) and removed
// with everything in it at the end.
class ScratchTmp : public ::testing::Environment {
public:
  static fs::path root;
  static fs::path tmp;
  void SetUp() override {
    // Made under the caller's TMPDIR, before TMPDIR names a folder inside.
    folder.emplace("plan_link_test");
    ASSERT_TRUE(folder->ok()) << folder->error();
    root = folder->path();
    tmp = root / "tmp";
    fs::create_directory(tmp);
    if (const char *caller = getenv("TMPDIR"))
      caller_tmpdir = caller;
    setenv("TMPDIR", tmp.c_str(), 1);
  }
  void TearDown() override {
    if (caller_tmpdir)
      setenv("TMPDIR", caller_tmpdir->c_str(), 1);
    else
      unsetenv("TMPDIR");
    folder.reset();
  }

private:
  std::optional<unit_test::ScratchDir> folder;
  std::optional<std::string> caller_tmpdir;
};
fs::path ScratchTmp::root;
fs::path ScratchTmp::tmp;
const auto *const scratch = ::testing::AddGlobalTestEnvironment(new ScratchTmp);

// What every region holds: "REGION FILE(SECTION)@ADDRESS" per placement.
using Placement = std::vector<std::string>;

Placement placement(const LinkPlan &plan) {
  Placement result;
  for (const auto &[name, region] : plan.linkscript.regions) {
    for (const PlacedSection &entry : region->placed()) {
      char address[16];
      snprintf(address, sizeof address, "0x%08x", entry.address);
      result.push_back(name + " " + entry.section->get_filename_for_display() + "(" +
                       entry.section->get_name() + ")@" + address);
    }
  }
  return result;
}

// The final script the plan would have vld link (no relaxation).
std::string final_script(const LinkPlan &plan) {
  char *text = nullptr;
  size_t size = 0;
  FILE *out = open_memstream(&text, &size);
  output_linkscript(plan.linkscript, out, plan.signature, false, true);
  fclose(out);
  std::string result(text, size);
  free(text);
  return result;
}

// The messages a plan printed, collected through the message sink.
std::string collected;
void collect(MessageKind kind, std::string_view text) {
  switch (kind) {
  case MessageKind::Error:
    collected += "Error: ";
    break;
  case MessageKind::Warning:
    collected += "Warning: ";
    break;
  default:
    break;
  }
  collected += text;
  if (kind != MessageKind::Text)
    collected += '\n';
}

class PlanLink : public ::testing::Test {
protected:
  void SetUp() override {
    work = ScratchTmp::root / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(work);
    ASSERT_TRUE(cwd.enter(work)) << cwd.error();
    object("main.o", main_desc);
    object("helper.o", helper_desc);
    write_file("app.link", app_link);
    collected.clear();
    previous_sink = set_message_sink(collect);
  }
  void TearDown() override { set_message_sink(previous_sink); }

  void object(const std::string &name, const std::string &desc) {
    write_file(name + ".desc", desc);
    ASSERT_EQ(run({VLINK_BIN_DIR "/mkobj", name + ".desc", "-o", name}, "mkobj.log"), 0)
        << read_file("mkobj.log");
  }

  // plan_link on "vlink WORDS...", as the driver in the build's bin.
  int plan(const Words &words, LinkPlan &result, const PlanOptions &options = PlanOptions()) {
    std::vector<std::string> storage = {VLINK_BIN_DIR "/vlink"};
    storage.insert(storage.end(), words.begin(), words.end());
    std::vector<char *> argv;
    for (std::string &w : storage)
      argv.push_back(w.data());
    argv.push_back(nullptr);
    return plan_link(static_cast<int>(storage.size()), argv.data(), options, result);
  }

  // Nothing of a run is left: no temporary file on disk or registered,
  // and in the work folder only what the test put there.
  void expect_nothing_left(const std::vector<std::string> &kept = {}) {
    for (const auto &entry : fs::directory_iterator(ScratchTmp::tmp))
      ADD_FAILURE() << "left behind: " << entry.path();
    EXPECT_EQ(registered_temporary_count(), 0);
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(work))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {"app.link", "helper.o", "helper.o.desc",
                                         "main.o",   "main.o.desc", "mkobj.log"};
    expected.insert(expected.end(), kept.begin(), kept.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
  }

  const Words link_words = {"app.link", "main.o", "helper.o", "--gc-sections", "-o", "app.elf"};
  fs::path work;
  unit_test::WorkingDirectory cwd;
  MessageSink previous_sink = nullptr;
};

TEST_F(PlanLink, SecondRunPlacesEverySectionAsTheFirst) {
  Placement first;
  std::string first_script;
  uint32_t first_signature = 0;
  {
    LinkPlan result;
    ASSERT_EQ(plan(link_words, result), 0) << collected;
    EXPECT_TRUE(result.packed);
    EXPECT_EQ(ld_run_count(), 1u); // the prelink alone
    first = placement(result);
    first_script = final_script(result);
    first_signature = result.signature;
  }
  // The most aligned code first; each data section in the first region
  // with room.
  EXPECT_EQ(first, (Placement{"PROG main.o(text?used)@0x80000000",
                              "PROG helper.o(text?helper)@0x80000008",
                              "PROG main.o(text?main)@0x80000020", "RAM helper.o(vars)@0x00000000",
                              "RAM main.o(vars)@0x00000006", "RAM2 main.o(table)@0x00000100"}));
  EXPECT_NE(first_signature, 0u);
  LinkPlan again;
  ASSERT_EQ(plan(link_words, again), 0) << collected;
  EXPECT_EQ(placement(again), first);
  EXPECT_EQ(again.signature, first_signature);
  EXPECT_EQ(final_script(again), first_script);
  EXPECT_EQ(ld_run_count(), 1u);
  EXPECT_EQ(collected, "");
  expect_nothing_left();
}

// A run that fails, fatally inside the parser or the option parser or with
// counted errors, returns vlink's status, says what vlink says and leaves
// nothing behind; the next run in the process gives what a fresh vlink
// gives.
TEST_F(PlanLink, FailedRunLeavesNothingAndTheNextIsAsFresh) {
  struct Case {
    const char *name;
    const char *script; // written as bad.link
    Words words;
    const char *messages;
  };
  const Case cases[] = {
      {"unknown chip", "chip vel999;\nregion PROG 0 0x3ff code;\n",
       {"bad.link", "main.o", "-o", "bad.elf"},
       "Error: can't find information from the chip name specified in the linkscript.\n"},
      {"region before the chip", "region PROG 0 0x3ff code;\n",
       {"bad.link", "main.o", "-o", "bad.elf"},
       "Error: Linkscript contains directives before seeing chipname.\n"},
      {"region the chip cannot hold", "chip vel100;\nregion R 0 0x10000 data;\n",
       {"bad.link", "main.o", "-o", "bad.elf"},
       "Error: region `R' has end address too wide for this arch [vel100], address is "
       "0x010000 but should be only 16 bits wide\n"},
      {"syntax error", "chip vel400;\nregion PROG 0 code;\n",
       {"bad.link", "main.o", "-o", "bad.elf"}, nullptr},
      {"bad method", "", {"app.link", "--unresolved-symbols=all"},
       "Error: cannot recognize unresolved symbols method: all\n"},
      {"unknown option", "", {"app.link", "--nope"},
       "vlink: unrecognized option '--nope'\n"
       "vlink: use the --help option for usage information\n"},
      {"sections without a segment",
       "chip vel400;\nregion PROG 0 0x3ff code;\nsegment text 1 PROG;\n",
       {"bad.link", "main.o", "-o", "bad.elf"},
       "Error: Couldn't find matching segment for section 'vars' - check linkscript\n"
       "Error: Couldn't find matching segment for section 'table' - check linkscript\n"},
  };

  // The reference: a fresh vlink, in a process of its own, keeping its
  // final script.
  fs::create_directory("kept");
  ASSERT_EQ(run({"/usr/bin/env", "TMPDIR=" + (work / "kept").string(), VLINK_BIN_DIR "/vlink",
                 "-d", "app.link", "main.o", "helper.o", "--gc-sections", "-o", "app.elf"},
                "vlink.log"),
            0)
      << read_file("vlink.log");
  std::string fresh_script;
  for (const auto &entry : fs::directory_iterator("kept"))
    if (entry.path().filename().string().rfind("link.", 0) == 0)
      fresh_script = read_file(entry.path());
  ASSERT_FALSE(fresh_script.empty());
  fs::remove_all("kept");
  fs::remove("vlink.log");
  fs::remove("app.elf");

  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (*c.script)
      write_file("bad.link", c.script);
    collected.clear();
    {
      LinkPlan failed;
      EXPECT_EQ(plan(c.words, failed), 1);
      EXPECT_FALSE(failed.packed);
    }
    if (c.messages)
      EXPECT_EQ(collected, c.messages);
    else
      EXPECT_EQ(collected.rfind("\"bad.link\":2: Error 10 : Missing token", 0), 0u) << collected;
    fs::remove("bad.link");
    expect_nothing_left();

    collected.clear();
    LinkPlan good;
    ASSERT_EQ(plan(link_words, good), 0) << collected;
    EXPECT_EQ(final_script(good), fresh_script);
    EXPECT_EQ(collected, "");
    expect_nothing_left();
  }
}

// --help, --version and --preprocess-only end the run with status 0 after
// printing what vlink prints; no plan is made.
TEST_F(PlanLink, EndsWithStatusZeroWithoutAPlan) {
  LinkPlan help;
  testing::internal::CaptureStdout();
  EXPECT_EQ(plan({"--help"}, help), 0);
  const std::string usage = testing::internal::GetCapturedStdout();
  EXPECT_EQ(usage.rfind("Usage: " VLINK_BIN_DIR "/vlink [options] file ...\n", 0), 0u) << usage;
  EXPECT_FALSE(help.packed);

  LinkPlan preprocessed;
  EXPECT_EQ(plan({"--preprocess-only", "app.link", "-o", "app.pp"}, preprocessed), 0);
  EXPECT_FALSE(preprocessed.packed);
  EXPECT_NE(read_file("app.pp").find("region RAM2 0x100 0x1ff data;"), std::string::npos);
  fs::remove("app.pp");
  EXPECT_EQ(collected, "");
  expect_nothing_left();
}

// Sizes from the objects: no vld run, no signature, and every section
// packed, also those the prelink would have dropped.
TEST_F(PlanLink, SizesFromTheObjectsRunNoVld) {
  PlanOptions options;
  options.sizes = SizeSource::Objects;
  LinkPlan result;
  ASSERT_EQ(plan(link_words, result, options), 0) << collected;
  EXPECT_EQ(ld_run_count(), 0u);
  EXPECT_EQ(result.signature, 0u);
  EXPECT_EQ(result.sections.size(), 7u);
  EXPECT_EQ(placement(result),
            (Placement{"PROG main.o(text?used)@0x80000000", "PROG helper.o(text?helper)@0x80000008",
                       "PROG main.o(text?unused)@0x80000020", "PROG main.o(text?main)@0x80000060",
                       "RAM helper.o(vars)@0x00000000", "RAM main.o(vars)@0x00000006",
                       "RAM2 main.o(table)@0x00000100"}));
  expect_nothing_left();
}

// Sizes from the prelink image a --debug-link run kept: no vld run, and the
// final script of that run to the byte, signature included.
TEST_F(PlanLink, SizesFromAKeptPrelinkImageGiveThatLinksScript) {
  fs::create_directory("kept");
  ASSERT_EQ(run({"/usr/bin/env", "TMPDIR=" + (work / "kept").string(), VLINK_BIN_DIR "/vlink",
                 "-d", "app.link", "main.o", "helper.o", "--gc-sections", "-o", "app.elf"},
                "vlink.log"),
            0)
      << read_file("vlink.log");
  std::string image, linked_script;
  for (const auto &entry : fs::directory_iterator("kept")) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("prelink.", 0) == 0 && entry.path().extension() == ".elf")
      image = entry.path().string();
    if (name.rfind("link.", 0) == 0)
      linked_script = read_file(entry.path());
  }
  ASSERT_FALSE(image.empty());
  ASSERT_FALSE(linked_script.empty());

  PlanOptions options;
  options.sizes = SizeSource::Image;
  options.image = image;
  LinkPlan result;
  ASSERT_EQ(plan(link_words, result, options), 0) << collected;
  EXPECT_EQ(ld_run_count(), 0u);
  EXPECT_NE(result.signature, 0u);
  EXPECT_EQ(final_script(result), linked_script);
  EXPECT_EQ(result.sections.size(), 6u); // text?unused is not in the image

  // As the prelink of this run would have given.
  LinkPlan prelinked;
  ASSERT_EQ(plan(link_words, prelinked), 0) << collected;
  EXPECT_EQ(placement(result), placement(prelinked));
  EXPECT_EQ(result.signature, prelinked.signature);

  // An image that is not there: vlink's messages for it, status 1.
  collected.clear();
  options.image = (work / "no-such.elf").string();
  LinkPlan missing;
  EXPECT_EQ(plan(link_words, missing, options), 1);
  EXPECT_EQ(collected.rfind("Error: Failed to calculate CRC signature for '" + options.image +
                                "'.\n",
                            0),
            0u)
      << collected;
  fs::remove_all("kept");
  fs::remove("vlink.log");
  fs::remove("app.elf");
  expect_nothing_left();
}

// The caller's hook sees the model after parsing and may change it; the
// change shows in the packing.
TEST_F(PlanLink, AfterParseMayChangeTheModel) {
  PlanOptions options;
  options.after_parse = [](LinkScript &linkscript) {
    // The data segment prefers RAM2 to RAM.
    const SegmentPointer vars = linkscript.segments.at("vars");
    const RegionList regions = {linkscript.regions.at("RAM2"), linkscript.regions.at("RAM")};
    linkscript.segments["vars"] =
        SegmentPointer(new Segment("vars", vars->get_priority(), vars->get_options(), regions));
  };
  LinkPlan result;
  ASSERT_EQ(plan(link_words, result, options), 0) << collected;
  const Placement placed = placement(result);
  EXPECT_NE(std::find(placed.begin(), placed.end(), "RAM2 helper.o(vars)@0x00000110"),
            placed.end())
      << testing::PrintToString(placed);
  expect_nothing_left();
}

} // namespace
