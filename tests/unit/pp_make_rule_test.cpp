// The make rule of the dependency file: the quoted forms that GNU make
// reads back as the same names (the end-to-end test make-rule.test has
// make itself read them), and the names make cannot read.

#include "make_rule.h"

#include <gtest/gtest.h>

namespace {

using vpp::MakeWord;

TEST(MakeRule, QuotesEachNameAsMakeReadsIt) {
  struct Case {
    const char *name;
    const char *as_target;
    const char *as_prerequisite;
  };
  const Case cases[] = {
      {"plain/file.h", "plain/file.h", "plain/file.h"},
      {"a b\tc", "a\\ b\\\tc", "a\\ b\\\tc"},
      {"p$x", "p$$x", "p$$x"},
      {"h#x", "h\\#x", "h\\#x"},
      {"c:x", "c\\:x", "c\\:x"},
      // A "%" makes a target a pattern; among prerequisites it is plain.
      {"p%x", "p\\%x", "p%x"},
      // "|" starts order-only prerequisites; in a target it is plain.
      {"a|b", "a|b", "a\\|b"},
      {"w*x?[y]", "w\\*x\\?\\[y\\]", "w\\*x\\?\\[y\\]"},
      // Backslashes stay as they are, except before a quoted character,
      // where make halves them.
      {"dir\\file.h", "dir\\file.h", "dir\\file.h"},
      {"a\\ b", "a\\\\\\ b", "a\\\\\\ b"},
      {"a\\#b", "a\\\\\\#b", "a\\\\\\#b"},
      {"caf\xc3\xa9.h", "caf\xc3\xa9.h", "caf\xc3\xa9.h"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(vpp::make_quote(c.name, MakeWord::Target), c.as_target) << c.name;
    EXPECT_EQ(vpp::make_quote(c.name, MakeWord::Prerequisite), c.as_prerequisite) << c.name;
  }
}

TEST(MakeRule, RefusesWhatMakeHasNoQuotingFor) {
  struct Case {
    const char *name;
    MakeWord word;
    const char *why;
  };
  const Case cases[] = {
      {"a\nSHELL=x", MakeWord::Prerequisite, "make cannot read a name with a line feed"},
      {"a\rb", MakeWord::Target, "make cannot read a name with a carriage return"},
      {"a;b", MakeWord::Prerequisite, "make cannot read a name with ';'"},
      {"a=b", MakeWord::Target, "make cannot read a name with '='"},
      {"a\tb", MakeWord::Target, "make cannot read a target with a tab"},
      {"a\tb", MakeWord::Prerequisite, ""},
      {"end\\", MakeWord::Prerequisite, "make cannot read a name that ends in a backslash"},
      {"~user/x.h", MakeWord::Prerequisite, "make would read it as a home directory"},
      {"a~b", MakeWord::Prerequisite, ""},
      {"lib(m.o)", MakeWord::Prerequisite, "make would read it as an archive member"},
      {"out&", MakeWord::Target, "make would read it as a grouped target"},
      {"out&", MakeWord::Prerequisite, ""},
      {"a&b", MakeWord::Target, ""},
      {"(x)", MakeWord::Prerequisite, ""},
      {"board(v2).h", MakeWord::Prerequisite, ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(vpp::make_unwritable(c.name, c.word), c.why) << c.name;
}

TEST(MakeRule, OneLineTargetsColonPrerequisites) {
  EXPECT_EQ(vpp::make_rule({"out%.elf", "b c"}, {"a.link", "inc/x%.h"}),
            "out\\%.elf b\\ c: a.link inc/x%.h\n");
  EXPECT_EQ(vpp::make_rule({"t"}, {}), "t: \n");
}

} // namespace
