#include "argparse.h"

#include "inputsection.h"
#include "options.h"
#include "run_end.h"
#include "scratch_dir.h"
#include "warn.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Words = std::vector<std::string>;

struct Parsed {
  Arguments args;
  Words ld_args;
  std::vector<std::string> sections; // "file(section)" in list order
  int errors = 0;
  std::string err;
};

// Runs argparse on "vlink WORDS...".
void run_argparse(const Words &words, Parsed &result) {
  std::vector<std::string> storage = {"vlink"};
  storage.insert(storage.end(), words.begin(), words.end());
  std::vector<char *> argv;
  for (std::string &w : storage)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  InputSectionList sections;
  argparse(static_cast<int>(storage.size()), argv.data(), result.args, result.ld_args, sections);
  for (const InputSectionPointer &section : sections)
    result.sections.push_back(section->get_filename_for_display() + "(" + section->get_name() +
                              ")");
}

// Runs argparse and returns what it produced and printed.
Parsed parse(const Words &words) {
  Parsed result;
  int before = error_count;
  testing::internal::CaptureStderr();
  run_argparse(words, result);
  result.err = testing::internal::GetCapturedStderr();
  result.errors = error_count - before;
  error_count = before;
  return result;
}

struct Case {
  const char *name;
  Words words;
  Words ld_args;
  std::function<void(const Arguments &)> check = nullptr;
  int errors = 0; // -1: not looked at (words the object reader opens)
  const char *err = nullptr;
};

class Parse : public ::testing::TestWithParam<Case> {};

TEST_P(Parse, FillsArgumentsAndVldWords) {
  const Case &c = GetParam();
  Parsed p = parse(c.words);
  EXPECT_EQ(c.ld_args, p.ld_args);
  if (c.check)
    c.check(p.args);
  if (c.errors >= 0) {
    EXPECT_EQ(c.errors, p.errors) << p.err;
  }
  if (c.err) {
    EXPECT_EQ(c.err, p.err);
  }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, Parse,
    ::testing::Values(
        Case{"Nothing", {}, {},
             [](const Arguments &a) {
               EXPECT_EQ("a.out", a.output_file);
               EXPECT_TRUE(a.scripts.empty());
               EXPECT_FALSE(a.relax_flag || a.debug_link_flag || a.md_flag || a.map_flag ||
                            a.el_flag || a.preprocess_only_flag || a.seen_whole_archive ||
                            a.warn_unportable_paths);
               EXPECT_TRUE(a.dump_pp.empty());
               EXPECT_TRUE(a.mf.empty());
             },
             0, ""},
        Case{"DebugShort", {"-d"}, {}, [](const Arguments &a) { EXPECT_TRUE(a.debug_link_flag); }},
        Case{"DebugLong", {"--debug-link"}, {},
             [](const Arguments &a) { EXPECT_TRUE(a.debug_link_flag); }},
        Case{"Output", {"-o", "x.elf"}, {}, [](const Arguments &a) { EXPECT_EQ("x.elf", a.output_file); }},
        Case{"OutputAttached", {"-ox.elf"}, {},
             [](const Arguments &a) { EXPECT_EQ("x.elf", a.output_file); }},
        Case{"OutputLongEquals", {"--output=x.elf"}, {},
             [](const Arguments &a) { EXPECT_EQ("x.elf", a.output_file); }},
        Case{"OutputLastWins", {"-o", "a", "--output", "b"}, {},
             [](const Arguments &a) { EXPECT_EQ("b", a.output_file); }},
        Case{"LongPrefix", {"--rel", "-whole"}, {"--whole-archive"},
             [](const Arguments &a) {
               EXPECT_TRUE(a.relax_flag);
               EXPECT_TRUE(a.seen_whole_archive);
             }},
        Case{"ShortGroups", {"-[", "-]"}, {"--start-group", "--end-group"}, nullptr, 0, ""},
        Case{"JustSymbolsTwoWords", {"-R", "syms.elf"}, {"--just-symbols=syms.elf"}},
        Case{"JustSymbolsAttached", {"-Rsyms.elf"}, {"--just-symbols=syms.elf"}},
        Case{"JustSymbolsLong", {"--just-symbols", "syms.elf"}, {"--just-symbols=syms.elf"}},
        Case{"PassedUnchanged",
             {"--gc-sections", "-q", "-X", "--allow-multiple-definition", "--no-whole-archive",
              "--emit-relocs", "-discard-locals"},
             {"--gc-sections", "--emit-relocs", "--discard-locals", "--allow-multiple-definition",
              "--no-whole-archive", "--emit-relocs", "--discard-locals"},
             [](const Arguments &a) { EXPECT_FALSE(a.seen_whole_archive); }},
        Case{"UnresolvedMethods",
             {"--unresolved-symbols=ignore-all", "--unresolved-symbols", "report-all",
              "-unresolved-symbols=ignore-in-object-files",
              "--unresolved-symbols=ignore-in-shared-libs"},
             {"--unresolved-symbols=ignore-all", "--unresolved-symbols=report-all",
              "--unresolved-symbols=ignore-in-object-files",
              "--unresolved-symbols=ignore-in-shared-libs"}},
        Case{"PassThroughKeepsItsPlace",
             {"a.o", "--gc-sections", "-R", "s.elf", "b.o", "--whole-archive", "c.a"},
             {"a.o", "--gc-sections", "--just-symbols=s.elf", "b.o", "--whole-archive", "c.a"},
             [](const Arguments &a) { EXPECT_TRUE(a.seen_whole_archive); }, -1},
        Case{"Scripts", {"-T", "a.link", "b.link", "--script=c.ld", "-Td.x"}, {},
             [](const Arguments &a) {
               EXPECT_EQ((Words{"a.link", "b.link", "c.ld", "d.x"}), a.scripts);
             }},
        Case{"Xld", {"-Xld", "--defsym=a=1,-Map=x.map"}, {},
             [](const Arguments &a) {
               EXPECT_EQ((Words{"--defsym=a=1", "-Map=x.map"}), a.ld_options);
             }},
        Case{"XldEmptyPieces", {"-Xld", "a,,b", "--Xld=c,", "-Xld", ""}, {},
             [](const Arguments &a) {
               EXPECT_EQ((Words{"a", "", "b", "c", "", ""}), a.ld_options);
             }},
        Case{"Flags", {"--relax", "--map", "-EL", "-WUnportablePaths", "--preprocess-only", "-g"}, {},
             [](const Arguments &a) {
               EXPECT_TRUE(a.relax_flag);
               EXPECT_TRUE(a.map_flag);
               EXPECT_TRUE(a.el_flag);
               EXPECT_TRUE(a.warn_unportable_paths);
               EXPECT_TRUE(a.preprocess_only_flag);
             }},
        Case{"Depends", {"-MD", "-MF", "x.d"}, {},
             [](const Arguments &a) {
               EXPECT_TRUE(a.md_flag);
               EXPECT_EQ("x.d", a.mf);
             }},
        Case{"DependsLong", {"--depends", "--define-file=y.d"}, {},
             [](const Arguments &a) {
               EXPECT_TRUE(a.md_flag);
               EXPECT_EQ("y.d", a.mf);
             }},
        // -MF without -MD is reported by the pipeline, not here.
        Case{"MfAlone", {"-MF", "x.d"}, {}, [](const Arguments &a) { EXPECT_FALSE(a.md_flag); }, 0, ""},
        Case{"DumpPpAttached", {"--dump-pp=pp.txt"}, {},
             [](const Arguments &a) { EXPECT_EQ("pp.txt", a.dump_pp); }},
        Case{"DumpPpOneDash", {"-dump-pp=pp.txt"}, {},
             [](const Arguments &a) { EXPECT_EQ("pp.txt", a.dump_pp); }},
        Case{"DumpPpBareNamedAfterOutput", {"--dump-pp", "-o", "app.elf"}, {},
             [](const Arguments &a) { EXPECT_EQ("app.elf.pp", a.dump_pp); }},
        Case{"DumpPpBareDefaultOutput", {"--dump-pp"}, {},
             [](const Arguments &a) { EXPECT_EQ("a.out.pp", a.dump_pp); }},
        Case{"DumpPpLastWins", {"--dump-pp", "--dump-pp=x.pp"}, {},
             [](const Arguments &a) { EXPECT_EQ("x.pp", a.dump_pp); }},
        Case{"DumpPpSeparateWordIsLoose", {"--dump-pp", "pp.txt"}, {"pp.txt"},
             [](const Arguments &a) { EXPECT_EQ("a.out.pp", a.dump_pp); }, 1,
             "Error: Unknown loose argument: pp.txt\n"},
        Case{"UnterminatedGroup", {"--start-group", "a.a", "b.a"},
             {"--start-group", "a.a", "b.a", "--end-group"}, nullptr, -1},
        Case{"UnterminatedGroupWarning", {"-["}, {"--start-group", "--end-group"}, nullptr, 0,
             "Warning: missing --end-group, implicitly adding one.\n\n"},
        Case{"LooseKinds", {"x.O", "out/a.out", ".link", ".o", "notes.txt"},
             {"x.O", "out/a.out", ".link", ".o", "notes.txt"}, nullptr, 5},
        Case{"LooseLinkNotPassed", {"mem.link"}, {},
             [](const Arguments &a) { EXPECT_EQ(Words{"mem.link"}, a.scripts); }},
        Case{"LibraryLetter", {"-lm", "-E"}, {}, nullptr, 1,
             "Error: Can't handle '-l' arguments. Use the full library path instead.\n"
             "Warning: Option -E ignored. C-like preprocessor syntax is mandatory.\n"},
        Case{"AfterDoubleDash", {"--", "-o", "--relax"}, {"-o", "--relax"},
             [](const Arguments &a) {
               EXPECT_FALSE(a.relax_flag);
               EXPECT_EQ("a.out", a.output_file);
             },
             2}),
    [](const auto &info) { return info.param.name; });

// Ends of the run from inside argparse: the status is the one vlink ends
// with, the text a part of what it prints on standard error.
struct ExitCase {
  const char *name;
  Words words;
  int status;
  const char *stderr_text;
};

class Exits : public ::testing::TestWithParam<ExitCase> {};

TEST_P(Exits, EndTheRun) {
  const ExitCase &c = GetParam();
  const unit_test::RunEnd end = unit_test::run_end([&] {
    Parsed p;
    run_argparse(c.words, p);
  });
  EXPECT_TRUE(end.ended);
  EXPECT_EQ(end.status, c.status);
  EXPECT_NE(end.err.find(c.stderr_text), std::string::npos) << end.err;
}

INSTANTIATE_TEST_SUITE_P(
    Ends, Exits,
    ::testing::Values(
        ExitCase{"Help", {"--help"}, 0, ""},
        ExitCase{"HelpAfterError", {"-lm", "-h"}, 0, ""},
        ExitCase{"Version", {"-v"}, 0, ""},
        ExitCase{"Unknown", {"--nope", "--help"}, 1,
                 "vlink: unrecognized option '--nope'\nvlink: use the --help option"},
        ExitCase{"MissingArgument", {"-o"}, 1, "vlink: unrecognized option '-o'\n"},
        ExitCase{"BadMethod", {"--unresolved-symbols=all", "--help"}, 1,
                 "Error: cannot recognize unresolved symbols method: all\n"}),
    [](const auto &info) { return info.param.name; });

TEST(Ends, OnlyStrictlyLongerWordsWithTheSuffix) {
  struct {
    const char *s, *suffix;
    bool result;
  } cases[] = {{"a.o", ".o", true},        {".o", ".o", false},   {"o", ".o", false},
               {"a.O", ".o", false},       {"x.link", ".link", true}, {".link", ".link", false},
               {"a.link.o", ".link", false}, {"", "", false},     {"a", "", true}};
  for (const auto &c : cases)
    EXPECT_EQ(c.result, ends(c.s, c.suffix)) << c.s << " " << c.suffix;
}

// What the parser is given, derived from the option table: the short
// options (loose words first, in order), the long options in table order,
// and the word vld receives for each pass-through option code and letter.
TEST(OptionTable, DerivedParserInput) {
  EXPECT_EQ("-hvo:[]R:qXdT:gD:I:l:E", make_shortopts());

  const std::vector<struct option> longopts = make_longopts();
  const Words long_names = {"help", "version", "output", "gc-sections", "whole-archive",
                            "no-whole-archive", "relax", "start-group", "end-group",
                            "just-symbols", "emit-relocs", "discard-locals",
                            "allow-multiple-definition", "unresolved-symbols", "debug-link",
                            "script", "MD", "depends", "MF", "define-file", "preprocess-only",
                            "dump-pp", "map", "Xld", "EL", "WUnportablePaths"};
  ASSERT_EQ(long_names.size() + 1, longopts.size());
  for (size_t i = 0; i < long_names.size(); ++i)
    EXPECT_EQ(long_names[i], longopts[i].name) << i;
  EXPECT_EQ(nullptr, longopts.back().name);
  EXPECT_EQ(0, longopts.back().val);

  const std::map<int, std::string> expected = {
      {OPTION_GC_SECTIONS, "--gc-sections"},
      {OPTION_WHOLE_ARCHIVE, "--whole-archive"},
      {OPTION_NO_WHOLE_ARCHIVE, "--no-whole-archive"},
      {OPTION_START_GROUP, "--start-group"},
      {'[', "--start-group"},
      {OPTION_END_GROUP, "--end-group"},
      {']', "--end-group"},
      {OPTION_JUST_SYMBOLS, "--just-symbols"},
      {'R', "--just-symbols"},
      {OPTION_EMIT_RELOCS, "--emit-relocs"},
      {'q', "--emit-relocs"},
      {OPTION_DISCARD_LOCALS, "--discard-locals"},
      {'X', "--discard-locals"},
      {OPTION_ALLOW_MULTIPLE_DEFINITION, "--allow-multiple-definition"},
      {OPTION_UNRESOLVED_SYMBOLS, "--unresolved-symbols"}};
  EXPECT_EQ(expected, make_ld_tmap());
}

// Files for the same-file tests and the archive tests.
class Files : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.ok()) << scratch.error();
    touch("lib.a");
    touch("other.a");
    ASSERT_EQ(0, link((dir + "/lib.a").c_str(), (dir + "/hard.a").c_str()));
    ASSERT_EQ(0, symlink((dir + "/lib.a").c_str(), (dir + "/soft.pa").c_str()));
  }
  void touch(const char *name) {
    FILE *f = fopen(at(name).c_str(), "w");
    ASSERT_NE(nullptr, f);
    fclose(f);
  }
  std::string at(const char *name) { return scratch.at(name); }
  unit_test::ScratchDir scratch{"argparse_test"};
  const std::string &dir = scratch.str();
};

TEST_F(Files, ComparePathsByIdentity) {
  EXPECT_TRUE(compare_paths(at("lib.a"), at("lib.a")));
  EXPECT_TRUE(compare_paths(at("lib.a"), dir + "/./lib.a"));
  EXPECT_TRUE(compare_paths(at("lib.a"), at("hard.a")));
  EXPECT_TRUE(compare_paths(at("soft.pa"), at("lib.a")));
  EXPECT_FALSE(compare_paths(at("lib.a"), at("other.a")));
  EXPECT_FALSE(compare_paths(at("missing.a"), at("missing.a")));
  EXPECT_FALSE(compare_paths(at("lib.a"), at("missing.a")));
  EXPECT_FALSE(compare_paths(at("missing.a"), at("lib.a")));
}

TEST_F(Files, AnArchiveIsReadOnceButPassedEveryTime) {
  // An empty file is no archive: each reading of it counts one error.
  Parsed once = parse({at("lib.a")});
  Parsed same = parse({at("lib.a"), at("hard.a"), at("soft.pa"), dir + "/../" +
                       dir.substr(dir.rfind('/') + 1) + "/lib.a"});
  EXPECT_EQ(once.errors, same.errors);
  EXPECT_EQ(4u, same.ld_args.size());
  Parsed two = parse({at("lib.a"), at("other.a")});
  EXPECT_EQ(2 * once.errors, two.errors);
  // Objects are read every time they are named.
  Parsed object = parse({at("lib.a") + ".o"});
  Parsed objects = parse({at("lib.a") + ".o", at("lib.a") + ".o"});
  EXPECT_EQ(2 * object.errors, objects.errors);
}

// Objects and archives are read the moment their word is met, so their
// sections are listed in command-line order; an archive named twice is
// read once.
TEST_F(Files, SectionsInCommandLineOrder) {
  auto make = [this](const char *name, const char *description) {
    std::string desc = at(name) + ".desc";
    FILE *f = fopen(desc.c_str(), "w");
    ASSERT_NE(nullptr, f);
    fputs(description, f);
    fclose(f);
    std::string command = std::string(VLINK_BIN_DIR) + "/mkobj '" + desc + "' -o '" + at(name) + "'";
    ASSERT_EQ(0, system(command.c_str()));
  };
  make("b.o", "section text?b alloc code size=4\n");
  make("a.o", "section vars?a alloc write size=4\nsection text?a alloc code size=4\n");
  make("m.o", "section text?m alloc code size=4\n");
  std::string archive = at("lib2.a");
  ASSERT_EQ(0, system(("cd '" + dir + "' && '" VLINK_AR_TOOL "' rc lib2.a m.o").c_str()));
  Parsed p = parse({"-T", "x.link", at("b.o"), archive, at("a.o"), archive});
  EXPECT_EQ(0, p.errors) << p.err;
  EXPECT_EQ((Words{at("b.o") + "(text?b)", archive + "(m.o)(text?m)", at("a.o") + "(vars?a)",
                   at("a.o") + "(text?a)"}),
            p.sections);
  EXPECT_EQ((Words{at("b.o"), archive, at("a.o"), archive}), p.ld_args);
}

} // namespace
