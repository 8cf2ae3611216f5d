// The preprocessor engine through the front end, for what the differential
// test against GNU cpp cannot show: behaviour where this engine is meant to
// differ from the installed cpp, options it does not have, and the exact
// integer rules of #if.

#include "libvpp.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class EngineTest : public testing::Test {
protected:
  // One fresh folder per test, removed whole when the test goes (a test's
  // name may hold "/", so it makes no part of the folder's name).
  void SetUp() override { ASSERT_TRUE(scratch_.ok()) << scratch_.error(); }

  void file(const std::string &name, const std::string &text) {
    fs::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  // Preprocesses main.link of the test's folder; returns the status and
  // fills out and err.
  int run(const std::string &text, std::string &out, std::string &err, bool markers = true,
          const char *directive = nullptr) {
    file("main.link", text);
    std::string out_path = (dir_ / "out").string();
    vpp_options *o = vpp_options_new();
    vpp_options_set_progname(o, "vlink");
    std::string main = (dir_ / "main.link").string();
    const char *files[] = {main.c_str()};
    vpp_options_set_in_files(o, 1, files);
    vpp_options_set_out_file(o, out_path.c_str());
    vpp_options_set_line_commands(o, markers);
    if (directive)
      vpp_options_set_line_directive(o, directive);
    testing::internal::CaptureStderr();
    int rc = preprocess_file(o);
    err = testing::internal::GetCapturedStderr();
    vpp_options_destroy(o);
    std::ifstream in(out_path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return rc;
  }

  // The output without markers.
  std::string text_of(const std::string &src) {
    std::string out, err;
    EXPECT_EQ(run(src, out, err, false), 0) << err;
    return out;
  }

  unit_test::ScratchDir scratch_{"pp_engine_test"};
  const fs::path &dir_ = scratch_.path();
};

struct TextCase {
  const char *name, *input, *output;
};

class EngineText : public EngineTest, public testing::WithParamInterface<TextCase> {};

TEST_P(EngineText, Preprocesses) { EXPECT_EQ(text_of(GetParam().input), GetParam().output); }

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineText,
    testing::Values(
        // A quote closed on its line is a character constant: nothing expands
        // inside; one left open takes the rest of its line, unexpanded.
        TextCase{"quotes", "#define X 1\n'X' X'X' 'X /* c */' L'X' don't X /* c */\nX\n",
                 "'X' 1 'X' 'X /* c */' L'X' don't X /* c */\n1\n"},
        // "#" escapes the quotes and backslashes of a character constant.
        TextCase{"stringify_char", "#define s(x) #x\ns('\\4') s('\"') s(\"'\")\n",
                 "\"'\\\\4'\" \"'\\\"'\" \"\\\"'\\\"\"\n"},
        // Character constants have their values in #if: char and wchar_t
        // signed, several characters an int from the high end, the last
        // character of a wide one.
        TextCase{"char_values",
                 "#if 'a' == 97 && '\\377' < 0 && 'ab' == 24930 && '\\377\\377\\377\\377' == -1\nok1\n"
                 "#endif\n#if L'\\0' - 1 < 0 && L'ab' == 98 && L'\\xffffffff' == -1\nok2\n#endif\n"
                 "#if '\\n' == 10 && '\\x41' == 'A' && '\\101' == 65 && '\\e' == 27 && '\\'' == 39\nok3\n"
                 "#endif\n#if L'\xc3\xa9' == 233 && '\xc3\xa9' == 50089 && 'abcde' == 'bcde'\nok4\n#endif\n",
                 "ok1\nok2\nok3\nok4\n"},
        // An unknown pragma is not written; the line of one the engine acts
        // on keeps its indentation; push_macro and pop_macro act.
        TextCase{"pragma",
                 "#pragma  foo   bar(1)\n#define P x\n#pragma P\nP\n#pragma push_macro(\"P\")\n"
                 "#undef P\nP\n#pragma pop_macro(\"P\")\nP\n#pragma pop_macro(\"P\")\nP\n",
                 "x\n       \nP\n       \nx\n       \nx\n"},
        // A "#" line that is no directive is text, with its macros expanded.
        TextCase{"hash", "#define X 1\n#foo X\n.org X\n", "#foo 1\n.org 1\n"},
        TextCase{"intmax",
                 "#if -9223372036854775807 - 1 < 0 && 0xffffffffffffffff == -1\nok1\n#endif\n"
                 "#if 18446744073709551615 == -1 && -1 > 0u && (0u - 1) > 0\nok2\n#endif\n"
                 "#if (1 ? -1 : 0u) > 0 && (0 ? 0u : -1) > 0 && !(1 ? -1 : 0)\nnot_here\n#endif\n"
                 "#if (-1 >> 63) == -1 && (1u << 63) >> 63 == 1 && (1 << -1) == 0\nok3\n#endif\n",
                 "ok1\nok2\nok3\n"},
        // _Pragma runs a pragma and breaks the line; in an argument it runs
        // where the argument lands, once per use.
        TextCase{"pragma_operator",
                 "#define P(x) _Pragma(#x)\n#define T(x) x x\n#define N(x)\n"
                 "a P(foo  \"s\") b\nT(c P(push_macro(\"P\")) d) N(P(pop_macro(\"P\")))\n",
                 "a\n b\nc\n\n d c\n\n d\n"},
        TextCase{"short_circuit", "#if 0 && (1 / 0)\n#elif 1 || (1 % 0)\nok\n#endif\n", "ok\n"},
        TextCase{"elif_not_evaluated", "#if 1\na\n#elif 1/0\nb\n#endif\n", "a\n"},
        // #elifdef and #elifndef test a name; the first group taken wins.
        TextCase{"elifdef_taken", "#define X\n#if 0\n#elifndef X\na\n#elifdef X\nb\n#else\nc\n#endif\n",
                 "b\n"},
        TextCase{"elifndef_taken", "#if 0\n#elifdef X\na\n#elifndef X\nb\n#elifndef Y\nc\n#endif\n",
                 "b\n"},
        TextCase{"elifdef_after_taken_group", "#if 1\na\n#elifndef X\nb\n#endif\n", "a\n"},
        TextCase{"elifdef_in_skipped_group", "#if 0\n#if 1\n#elifdef X\n#else\nb\n#endif\n#endif\n",
                 ""},
        // Expansion never recurses, however the names are built.
        TextCase{"no_recursion",
                 "#define a b\n#define b c a\n#define c(x) x a\na\nc(c)(1)\n",
                 "c a\nc c a(1)\n"}),
    [](const testing::TestParamInfo<TextCase> &info) { return std::string(info.param.name); });

// In assembler source a line marker is no directive: it passes through as
// text (a "#" after an expansion gets a blank, as any "#" would) and the
// numbering goes on from the real position.
TEST_F(EngineTest, LineMarkersInTheInputAreText) {
  std::string out, err;
  ASSERT_EQ(run("a\n# 40 \"gen.link\"\n__LINE__ __FILE__\n# 7 \"back.link\" 2\nb\n# 5 x y\n", out,
                err),
            0)
      << err;
  std::string main = (dir_ / "main.link").string();
  EXPECT_EQ(out, "# 1 \"" + main + "\"\n# 1 \"<command-line>\"\n# 1 \"" + main +
                     "\"\na\n# 40 \"gen.link\"\n3 \"" + main + "\"\n # 7 \"back.link\" 2\nb\n"
                     "# 5 x y\n");
}

TEST_F(EngineTest, PragmaOnceAndImportReadAFileOnce) {
  file("once.h", "#pragma once\nonce\n");
  file("op.h", "_Pragma(\"once\") op\n");
  file("imp.h", "imp\n");
  std::string out = text_of("#include \"once.h\"\n#include \"once.h\"\n#include \"./once.h\"\n"
                            "#import \"imp.h\"\n#import \"imp.h\"\n#include \"imp.h\"\n"
                            "#include \"op.h\"\n#include \"op.h\"\n");
  EXPECT_EQ(out, "       \nonce\nimp\n\n\n op\n");
}

TEST_F(EngineTest, SystemDirectoriesMarkTheirHeaders) {
  file("sys/s.h", "s\n#include \"t.h\"\n");
  file("sys/t.h", "t\n");
  add_dir(strdup((dir_ / "sys").string().c_str()), 1);
  std::string out, err;
  ASSERT_EQ(run("#include <s.h>\n", out, err), 0) << err;
  std::string sys = (dir_ / "sys").string();
  EXPECT_NE(out.find("# 1 \"" + sys + "/s.h\" 1 3\ns\n"), std::string::npos) << out;
  EXPECT_NE(out.find("# 1 \"" + sys + "/t.h\" 1 3\nt\n# 3 \"" + sys + "/s.h\" 2 3\n"),
            std::string::npos)
      << out;
}

TEST_F(EngineTest, LineDirectiveTextAndNoMarkers) {
  std::string out, err;
  ASSERT_EQ(run("a\n\n\n\n\n\n\n\n\n\nb\n", out, err, true, "#line"), 0);
  std::string main = (dir_ / "main.link").string();
  EXPECT_EQ(out, "#line 1 \"" + main + "\"\n#line 1 \"<command-line>\"\n#line 1 \"" + main +
                     "\"\na\n#line 11 \"" + main + "\"\nb\n");
  ASSERT_EQ(run("a\n\n\nb \\\n c", out, err, false), 0);
  EXPECT_EQ(out, "a\nb c\n");
}

TEST_F(EngineTest, WeakDefinitionsGiveWay) {
  add_clm("STRONG=1", 0);
  add_weak_clm("STRONG=2", 0);
  add_weak_clm("WEAK=3", 0);
  add_clm("GONE", 0);
  add_clm("GONE", 1);
  EXPECT_EQ(text_of("STRONG WEAK GONE\n"), "1 3 GONE\n");
  // The list is used up by a successful run.
  EXPECT_EQ(cmd_line_macros, nullptr);
}

TEST_F(EngineTest, DateAndTimeFollowSourceDateEpoch) {
  setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  std::string out = text_of("__DATE__ __TIME__\n");
  unsetenv("SOURCE_DATE_EPOCH");
  EXPECT_EQ(out, "\"Nov 14 2023\" \"22:13:20\"\n");
  setenv("SOURCE_DATE_EPOCH", "0", 1);
  out = text_of("__DATE__ __TIME__\n");
  unsetenv("SOURCE_DATE_EPOCH");
  EXPECT_EQ(out, "\"Jan  1 1970\" \"00:00:00\"\n");
  setenv("SOURCE_DATE_EPOCH", "soon", 1);
  std::string err;
  EXPECT_EQ(run("__DATE__\n", out, err, false), 1);
  unsetenv("SOURCE_DATE_EPOCH");
  EXPECT_NE(err.find("SOURCE_DATE_EPOCH must expand to a non-negative integer"), std::string::npos);
}

TEST_F(EngineTest, PoisonedNamesAreErrors) {
  std::string out, err;
  EXPECT_EQ(run("#define Y\n#pragma GCC poison Z Y\n#if 0\nZ\n#endif\nZ\n#pragma GCC poison Z\n", out,
                err),
            1);
  std::string main = (dir_ / "main.link").string();
  EXPECT_EQ(err, main + ":2:22: warning: poisoning existing macro \"Y\"\n" + main +
                     ":6:1: error: attempt to use poisoned \"Z\"\n");
}

TEST_F(EngineTest, MalformedAssertionsAreErrors) {
  struct Case {
    const char *text;
    const char *message;
  };
  const Case cases[] = {
      {"#assert\n", ":1:2: error: assertion without predicate"},
      {"#assert 1(x)\n", ":1:2: error: predicate must be an identifier"},
      {"#assert d\n", ":1:2: error: missing '(' after predicate"},
      {"#assert e(x\n", ":1:2: error: missing ')' to complete answer"},
      {"#assert f()\n", ":1:2: error: predicate's answer is empty"},
      {"#if #g(\n#endif\n", ":1:2: error: missing ')' to complete answer"},
  };
  std::string main = (dir_ / "main.link").string();
  for (const Case &c : cases) {
    std::string out, err;
    EXPECT_EQ(run(c.text, out, err), 1) << c.text;
    EXPECT_NE(err.find(main + c.message), std::string::npos) << c.text << err;
  }
}

TEST_F(EngineTest, PragmaOperatorNeedsAString) {
  std::string out, err;
  EXPECT_EQ(run("x _Pragma(foo) y\n", out, err), 1);
  EXPECT_NE(err.find("main.link:1:3: error: _Pragma takes a parenthesized string literal"),
            std::string::npos)
      << err;
}

TEST_F(EngineTest, ElifdefErrors) {
  struct Case {
    const char *text;
    const char *message;
  };
  const Case cases[] = {
      {"#elifdef X\n", ":1:2: error: #elifdef without #if"},
      {"#if 0\n#else\n#elifndef X\nz\n#endif\n", ":3:2: error: #elifndef after #else"},
      {"#if 0\n#elifdef\nq\n#else\nr\n#endif\n",
       ":2:9: error: no macro name given in #elifdef directive"},
      {"#if 0\n#elifndef 3\nq\n#else\nr\n#endif\n",
       ":2:11: error: macro names must be identifiers"},
  };
  std::string main = (dir_ / "main.link").string();
  for (const Case &c : cases) {
    std::string out, err;
    EXPECT_EQ(run(c.text, out, err), 1) << c.text;
    EXPECT_NE(err.find(main + c.message), std::string::npos) << c.text << err;
  }
}

TEST_F(EngineTest, MessagesNameFileLineAndColumn) {
  std::string out, err;
  EXPECT_EQ(run("ok\n  #error  stop \"here\n#warning  w\n#pragma GCC warning \"pw\"\n", out, err),
            1);
  std::string main = (dir_ / "main.link").string();
  EXPECT_EQ(err, main + ":2:4: error: #error stop \"here\n" + main +
                     ":3:2: warning: #warning w\n" + main + ":4:2: warning: pw\n");
}

} // namespace
