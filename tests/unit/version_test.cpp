#include "version.h"

#include "globals.h"
#include "process_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

struct VersionCase {
  const char *name;
  const char *program; // argv[0] as the driver was started
  const char *text;    // the version text
};

class Version : public ::testing::TestWithParam<VersionCase> {};

// The text is built once per run of the pipeline and kept, so each case
// starts from a fresh process's state.
TEST_P(Version, NamesTheProgramByItsBaseName) {
  const VersionCase &c = GetParam();
  reset_process_state();
  set_program_name(c.program);
  const char *first = get_version_string();
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first, c.text);
  // Kept: a second call gives the same text, whatever the name now.
  set_program_name("other/name");
  EXPECT_EQ(get_version_string(), first);
  // Built again, from the name then, once the state is reset.
  reset_process_state();
  set_program_name("again");
  EXPECT_STREQ(get_version_string(), "again (GNU Binutils) 2.18 ZOLT build 100-13387");
  reset_process_state();
}

INSTANTIATE_TEST_SUITE_P(
    Names, Version,
    ::testing::Values(
        VersionCase{"Bare", "vlink", "vlink (GNU Binutils) 2.18 ZOLT build 100-13387"},
        VersionCase{"Path", "/opt/dsp/bin/vlink", "vlink (GNU Binutils) 2.18 ZOLT build 100-13387"},
        VersionCase{"Backslashes", "C:\\dsp\\bin\\vlink.exe",
                    "vlink.exe (GNU Binutils) 2.18 ZOLT build 100-13387"},
        // A backslash counts only where there is no slash at all.
        VersionCase{"SlashWins", "tools\\x/my\\link", "my\\link (GNU Binutils) 2.18 ZOLT build 100-13387"},
        VersionCase{"TrailingSlash", "bin/", " (GNU Binutils) 2.18 ZOLT build 100-13387"}),
    [](const auto &info) { return info.param.name; });

} // namespace
