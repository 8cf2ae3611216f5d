// Include-path helpers: joining, the stored spelling of a path and the
// unportable-spelling rule.

#include "include_paths.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(IncludePaths, Join) {
  EXPECT_EQ(vpp::join_path("", "a.h"), "a.h");
  EXPECT_EQ(vpp::join_path("inc", "a.h"), "inc/a.h");
  EXPECT_EQ(vpp::join_path("inc/", "a.h"), "inc/a.h");
  EXPECT_EQ(vpp::join_path("/", "a.h"), "/a.h");
  EXPECT_EQ(vpp::join_path("inc", "/abs/a.h"), "/abs/a.h");
}

TEST(IncludePaths, UnportableSpelling) {
  struct {
    const char *written, *stored;
    bool unportable;
  } cases[] = {
      {"sub\\x.link", "sub\\x.link", true},  // a backslash never ports
      {"Sub/X.link", "sub/x.link", true},    // letter case differs
      {"sub/x.link", "sub/x.link", false},
      {"x.link", "/abs/dir/x.link", false},  // only the written part is compared
      {"../a/B.h", "/p/a/b.h", true},
      {"../a/b.h", "/p/a/b.h", false},       // non-letters are not compared
      {"long/name.h", "e.h", false},         // up to the start of the shorter one
      {"long/namE.h", "e.h", true},
  };
  for (const auto &c : cases)
    EXPECT_EQ(vpp::unportable_spelling(c.written, c.stored), c.unportable)
        << c.written << " vs " << c.stored;
}

TEST(IncludePaths, StoredSpellingMatchesEntries) {
  namespace fs = std::filesystem;
  unit_test::ScratchDir scratch("pp_include_paths_test");
  ASSERT_TRUE(scratch.ok()) << scratch.error();
  const fs::path &dir = scratch.path();
  fs::create_directories(dir / "Sub");
  std::ofstream(dir / "Sub" / "Mixed.h") << "x\n";
  std::string d = dir.string();
  EXPECT_EQ(vpp::stored_spelling(d, "Sub/Mixed.h"), "Sub/Mixed.h");
  // A name that differs in case only is spelled as the directory stores it.
  EXPECT_EQ(vpp::stored_spelling(d, "sub/mixed.h"), "Sub/Mixed.h");
  EXPECT_TRUE(vpp::unportable_spelling("sub/mixed.h", vpp::stored_spelling(d, "sub/mixed.h")));
  // Names that are not there stay as written.
  EXPECT_EQ(vpp::stored_spelling(d, "none/x.h"), "none/x.h");
}

} // namespace
