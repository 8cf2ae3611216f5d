// File names as the line markers and #line write them, read back.
#include "file_name_literal.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char *literal, *name;
};

TEST(FileNameLiteral, Unquotes) {
  const Case cases[] = {
      {R"("a.link")", "a.link"},
      {R"("")", ""},
      {R"("dir\\a.link")", R"(dir\a.link)"},
      {R"("say \"hi\".link")", R"(say "hi".link)"},
      // Any escaped character stands for itself; none is decoded further.
      {R"("a\nb")", "anb"},
      // A lone backslash before the closing quote is kept.
      {R"("a\")", R"(a\)"},
      // Not a quoted literal: as it is.
      {"a.link", "a.link"},
      {R"(")", R"(")"},
      {R"("open)", R"("open)"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(vpp::unquote_file_name(c.literal), c.name) << c.literal;
}

} // namespace
