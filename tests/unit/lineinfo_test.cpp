#include "lineinfo.h"

#include "process_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The table is process-wide and grows with every marker until the process
// state is reset: each test starts from a fresh process's empty table.
namespace {

class LineInfo : public ::testing::Test {
protected:
  void SetUp() override { reset_process_state(); }
  void TearDown() override { reset_process_state(); }
};

struct Marker {
  uint32_t physl;
  const char *logl;
  const char *file;
};

struct Lookup {
  uint32_t physl;
  uint32_t logical;
  const char *file;
};

void check(const std::vector<Marker> &markers, const std::vector<Lookup> &lookups) {
  for (const Marker &m : markers)
    lineinfo_register(m.physl, m.logl, m.file);
  for (const Lookup &l : lookups) {
    const char *file = nullptr;
    uint32_t logical = lineinfo_current(l.physl, file);
    ASSERT_NE(file, nullptr) << "line " << l.physl;
    EXPECT_EQ(logical, l.logical) << "line " << l.physl;
    EXPECT_STREQ(file, l.file) << "line " << l.physl;
  }
}

TEST_F(LineInfo, MarkerDescribesTheLinesAfterIt) {
  // «# 1 "s.link"» on line 1: line 2 is line 1, line 5 is line 4.
  check({{1, "1", "\"s.link\""}},
        {{2, 1, "\"s.link\""}, {5, 4, "\"s.link\""}, {1000, 999, "\"s.link\""}});
}

TEST_F(LineInfo, NewestMarkerAtOrBeforeTheLineWins) {
  check({{1, "1", "main.link"},
         {4, "20", "\"b.link\""},
         {7, "1", "\"inc.h\""},
         {9, "23", "\"b.link\""}},
        {{2, 1, "main.link"},
         {4, 3, "main.link"}, // the marker's own line belongs to the entry before
         {5, 20, "\"b.link\""},
         {6, 21, "\"b.link\""},
         {8, 1, "\"inc.h\""},
         {9, 2, "\"inc.h\""},
         {10, 23, "\"b.link\""},
         {30, 43, "\"b.link\""}});
}

TEST_F(LineInfo, ArithmeticIsUnsigned32Bit) {
  // A marker number of 0 puts its next line at 0; the line numbers wrap.
  check({{1, "1", "a"}, {10, "0", "zero"}, {20, "4294967295", "top"}},
        {{11, 0, "zero"}, {12, 1, "zero"}, {21, 4294967295u, "top"}, {22, 0, "top"}});
}

TEST_F(LineInfo, HexadecimalMarkerNumbersAreNumbers) {
  check({{1, "0x10", "hex"}}, {{2, 16, "hex"}});
}

TEST_F(LineInfo, LineBeforeEveryMarkerHasNoFile) {
  lineinfo_register(1, "1", "first.link");
  const char *file = "unchanged";
  EXPECT_EQ(lineinfo_current(1, file), 1u);
  EXPECT_EQ(file, nullptr);
}

TEST_F(LineInfo, FileThroughAPointer) {
  lineinfo_register(1, "7", "pointer.link");
  const char *file = nullptr;
  EXPECT_EQ(lineinfo_current(3, &file), 8u);
  EXPECT_STREQ(file, "pointer.link");
  EXPECT_EQ(lineinfo_current(3, static_cast<const char **>(nullptr)), 8u);
}

TEST_F(LineInfo, FileNameIsCopied) {
  std::string name = "\"copied.link\"";
  lineinfo_register(1, "5", name.c_str());
  name = "overwritten";
  const char *file = nullptr;
  EXPECT_EQ(lineinfo_current(2, file), 5u);
  EXPECT_STREQ(file, "\"copied.link\"");
}

} // namespace
