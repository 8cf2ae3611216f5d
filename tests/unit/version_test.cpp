#include "version.h"

#include "globals.h"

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

// The text is built once per process and kept, so each case asks for it
// in a process of its own.
TEST_P(Version, NamesTheProgramByItsBaseName) {
  const VersionCase &c = GetParam();
  EXPECT_EXIT(
      {
        std::string copy = c.program;
        program_name = copy.data();
        const char *first = get_version_string();
        program_name = nullptr;
        // Kept: a second call gives the same text, whatever the name now.
        const char *second = get_version_string();
        bool ok = first && second == first && strcmp(first, c.text) == 0;
        if (!ok)
          fprintf(stderr, "got \"%s\"\n", first ? first : "(none)");
        _exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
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
