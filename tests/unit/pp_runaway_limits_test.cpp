// The preprocessor's runaway limits, set small here through the front end
// so that the inputs stay small: the totals grow with what was read, so a
// large input that only repeats ordinary work passes, while each kind of
// runaway still ends with one message.

#include "libvpp.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string repeat(const std::string &line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += line + "\n";
  return text;
}

vpp::Limits small_limits() {
  vpp::Limits l;
  l.include_depth = 8;
  l.files_entered = 10;
  l.bytes_per_file_entered = 8;
  l.invocation_tokens = 50;
  l.expansion_tokens = 100;
  l.expansion_tokens_per_token_read = 4;
  return l;
}

struct LimitCase {
  const char *name;
  std::vector<std::pair<std::string, std::string>> files; // the first is the main file
  const char *message; // the one message, after "error: "; null: success
};

class RunawayLimits : public testing::TestWithParam<LimitCase> {
protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.ok()) << scratch_.error();
    vpp_set_limits(small_limits());
  }
  void TearDown() override { vpp_set_limits(vpp::Limits{}); }
  unit_test::ScratchDir scratch_{"pp_runaway_limits_test"};
  const fs::path &dir_ = scratch_.path();
};

TEST_P(RunawayLimits, StopOnlyRunawayGrowth) {
  const LimitCase &c = GetParam();
  for (const auto &[name, text] : c.files)
    std::ofstream(dir_ / name, std::ios::binary) << text;
  std::string main = (dir_ / c.files[0].first).string(), out = (dir_ / "out").string();
  vpp_options *o = vpp_options_new();
  vpp_options_set_progname(o, "vlink");
  const char *files[] = {main.c_str()};
  vpp_options_set_in_files(o, 1, files);
  vpp_options_set_out_file(o, out.c_str());
  vpp_options_set_line_commands(o, 0);
  testing::internal::CaptureStderr();
  int rc = preprocess_file(o);
  std::string err = testing::internal::GetCapturedStderr();
  vpp_options_destroy(o);
  if (!c.message) {
    EXPECT_EQ(rc, 0) << err;
    EXPECT_EQ(err, "");
    return;
  }
  EXPECT_EQ(rc, 1);
  std::istringstream lines(err);
  std::vector<std::string> messages;
  for (std::string line; std::getline(lines, line);)
    messages.push_back(line);
  ASSERT_EQ(messages.size(), 1u) << err;
  std::string tail = std::string("error: ") + c.message;
  ASSERT_GE(messages[0].size(), tail.size()) << err;
  EXPECT_EQ(messages[0].substr(messages[0].size() - tail.size()), tail) << err;
}

// With the fixed totals alone (10 files, 100 tokens), the first two would
// be refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunawayLimits,
    testing::Values(
        // 200 expansions of three tokens each: 600 tokens, under four for
        // each of the 200-odd tokens read.
        LimitCase{"many_expansions", {{"main.link", "#define M a b c\n" + repeat("M", 200)}},
                  nullptr},
        // 40 files entered, under one for each 8 bytes of main.link.
        LimitCase{"many_includes",
                  {{"main.link", repeat("#include \"h.h\"", 40)}, {"h.h", "x\n"}},
                  nullptr},
        // Each level reads 10 tokens and expands 50: it stops when the
        // expansions pass four times the 86 tokens read by then.
        LimitCase{"expansion_on_every_level",
                  {{"main.link", "#define M a b c d e f g h i j\n#include \"g.h\"\n"},
                   {"g.h", "M M M M M\n#include \"g.h\"\n"}},
                  "macro expansions produce more than 344 tokens in all"},
        // The file read again and again adds nothing to the files allowed.
        LimitCase{"include_twice",
                  {{"main.link", "#if __INCLUDE_LEVEL__ < 5\n#include \"main.link\"\n"
                                 "#include \"main.link\"\n#endif\n"}},
                  "too many files included (more than 10); is there an include loop?"},
        LimitCase{"doubling",
                  {{"main.link", "#define x0 a\n#define x1 x0 x0\n#define x2 x1 x1\n"
                                 "#define x3 x2 x2\n#define x4 x3 x3\n#define x5 x4 x4\n"
                                 "#define x6 x5 x5\n#define x7 x6 x6\n#define x8 x7 x7\n"
                                 "#define x9 x8 x8\n#define x10 x9 x9\nx10\n"}},
                  "expansion of macro \"x10\" produces more than 50 tokens"},
        LimitCase{"self_include", {{"main.link", "#include \"main.link\"\n"}},
                  "#include nested depth 8 exceeds maximum of 8"}),
    [](const testing::TestParamInfo<LimitCase> &info) { return std::string(info.param.name); });

} // namespace
