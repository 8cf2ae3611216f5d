// vplan's name rules: the nearest declared name ("did you mean") and which
// names the link-script language can write as a segment name.
#include "nearest_name.h"
#include "script_names.h"

#include <gtest/gtest.h>

using namespace vplan;

namespace {

TEST(EditDistance, CountsInsertionsDeletionsReplacementsAndSwapsWithoutCase) {
  struct Case {
    const char *a, *b;
    size_t distance;
  } cases[] = {
      {"PROG", "PROG", 0}, {"prog", "PROG", 0}, {"PROGG", "PROG", 1}, {"PRG", "PROG", 1},
      {"PRAG", "PROG", 1}, {"porg", "prog", 1}, {"", "abc", 3},       {"abc", "", 3},
      {"ram_a", "ram_b", 1}, {"kitten", "sitting", 3},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.distance, edit_distance(c.a, c.b)) << c.a << " / " << c.b;
}

TEST(NearestName, SuggestsOnlyLikelyMisspellings) {
  const std::vector<std::string> declared{"PROG", "RAM_A", "RAM_B", "Data_Low", "X"};
  struct Case {
    const char *name, *meant;
  } cases[] = {
      {"PROGG", "PROG"},      // one extra letter
      {"prog", "PROG"},       // letter case only
      {"RAM_C", "RAM_A"},     // a tie: the first declared
      {"ram_b", "RAM_B"},     // case-only beats a one-letter change
      {"data_lo", "Data_Low"},
      {"FLASH", ""},          // nothing near
      {"Y", "X"},             // a short name still allows one edit
      {"PROG", ""},           // the name itself is no suggestion
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.meant, nearest_name(c.name, declared)) << c.name;
}

TEST(ScriptNames, TellsWhyANameCannotBeWrittenAndHowItCould) {
  struct Case {
    const char *name;
    bool writable;
    const char *form;
  } cases[] = {
      {"prog", true, "prog"},      {"$a.b_1", true, "$a.b_1"},  {"code", false, "code_"},
      {"DATA", false, "DATA_"},    {"Keep", false, "Keep_"},    {".text", false, "text"},
      {"1st", false, "st"},        {"my-sec", false, "my_sec"}, {"a$b", false, "a_b"},
      {"..", false, "_"},          {"checksum_region", false, "checksum_region_"},
      {"codex", true, "codex"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.writable, why_unwritable(c.name).empty()) << c.name << ": " << why_unwritable(c.name);
    EXPECT_EQ(c.form, writable_form(c.name)) << c.name;
    EXPECT_TRUE(why_unwritable(writable_form(c.name)).empty()) << c.name;
  }
  EXPECT_EQ("is a keyword of the link-script language", why_unwritable("Segment"));
  EXPECT_EQ("starts with '.', and a name starts with a letter, '_' or '$'", why_unwritable(".bss"));
}

} // namespace
