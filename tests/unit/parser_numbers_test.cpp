#include "linkscript_number.h"
#include "warn.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ParseNumber, ValuesAndErrors) {
  struct Case {
    const char *text;
    uint32_t value;
    const char *message; // what goes to standard error
  };
  const Case cases[] = {
      {"0", 0, ""},
      {"12", 12, ""},
      {"0x10", 16, ""},
      {"0X10", 16, ""},
      {"0xAbC", 0xABC, ""},
      {"4294967295", 0xFFFFFFFF, ""},
      {"0xFFFFFFFF", 0xFFFFFFFF, ""},
      // Past 32 bits: the largest value, and an error.
      {"4294967296", 0xFFFFFFFF, "Error: Number out of range: 4294967296.\n"},
      {"0x100000000", 0xFFFFFFFF, "Error: Number out of range: 0x100000000.\n"},
      {"99999999999999999999999", 0xFFFFFFFF,
       "Error: Number out of range: 99999999999999999999999.\n"},
      // Characters after the number: what was converted, and an error.
      {"12a", 12, "Error: Invalid number: 12a.\n"},
      {"0x", 0, "Error: Invalid number: 0x.\n"},
      {"<missing NUMBER>", 0, "Error: Invalid number: <missing NUMBER>.\n"},
      {"99999999999999999999999x", 0xFFFFFFFF, "Error: Invalid number: 99999999999999999999999x.\n"},
  };
  for (const Case &c : cases) {
    int errors_before = error_count;
    testing::internal::CaptureStderr();
    uint32_t value = parse_number(c.text);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(printed, c.message) << c.text;
    EXPECT_EQ(error_count - errors_before, *c.message ? 1 : 0) << c.text;
  }
}

TEST(ParseNumber, StopsAtAnEmbeddedNul) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(parse_number(std::string("7\0" "8", 3)), 7u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Invalid number: 7.\n");
}

} // namespace
