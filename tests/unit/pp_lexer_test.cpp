// The preprocessor's tokeniser: token kinds and spellings, white-space and
// line-start flags, and line and column numbers across spliced lines.

#include "lexer.h"
#include "param_name.h"
#include "source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vpp::Tok;

struct Lexed {
  Tok kind;
  std::string text;
  uint32_t line, col;
  bool white, bol;
};

std::vector<Lexed> lex_all(const std::string &text, int *errors = nullptr,
                           bool in_directive = false) {
  vpp::SourceText src = vpp::prepare_source(text);
  vpp::TextArena arena;
  vpp::SymbolTable symbols(arena);
  vpp::LexMode mode;
  mode.in_directive = in_directive;
  static const std::string name = "t.link";
  FILE *sink = fopen("/dev/null", "w");
  vpp::Diagnostics diags(sink);
  vpp::Lexer lexer(src, &name, mode, symbols, diags);
  std::vector<Lexed> out;
  for (;;) {
    vpp::Token t = lexer.lex();
    if (t.kind == Tok::Eof)
      break;
    out.push_back({t.kind, std::string(t.spelling()), t.line, t.col,
                   (t.flags & vpp::kPrevWhite) != 0, (t.flags & vpp::kBol) != 0});
  }
  if (errors)
    *errors = diags.error_count();
  fclose(sink);
  return out;
}

struct KindCase {
  const char *input;
  std::vector<std::pair<Tok, const char *>> tokens;
};

class LexerKinds : public testing::TestWithParam<KindCase> {};

TEST_P(LexerKinds, SplitsAsExpected) {
  const KindCase &c = GetParam();
  std::vector<Lexed> got = lex_all(c.input);
  ASSERT_EQ(got.size(), c.tokens.size()) << c.input;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].kind, c.tokens[i].first) << c.input << " token " << i;
    EXPECT_EQ(got[i].text, c.tokens[i].second) << c.input << " token " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, LexerKinds,
    testing::Values(
        // "$" belongs to identifiers and numbers.
        KindCase{"$a a$b _x9", {{Tok::Name, "$a"}, {Tok::Name, "a$b"}, {Tok::Name, "_x9"}}},
        // pp-numbers take letters, dots and signed exponents.
        KindCase{"0x1p-3 1e+5 1.2.3 .5x 12ab+ 1E-",
                 {{Tok::Number, "0x1p-3"}, {Tok::Number, "1e+5"}, {Tok::Number, "1.2.3"},
                  {Tok::Number, ".5x"}, {Tok::Number, "12ab"}, {Tok::Plus, "+"},
                  {Tok::Number, "1E-"}}},
        // A quote closed on its line is a character constant, comments and
        // all; one left open takes the rest of its line as one token.
        KindCase{"'a' L'\\'' 'a /* c */ b' u'x' don't /* x */ a\nb",
                 {{Tok::Char, "'a'"}, {Tok::Char, "L'\\''"}, {Tok::Char, "'a /* c */ b'"},
                  {Tok::Name, "u"}, {Tok::Char, "'x'"}, {Tok::Name, "don"},
                  {Tok::Other, "'t /* x */ a"}, {Tok::Name, "b"}}},
        KindCase{"x \"open /* c */ 'y\n", {{Tok::Name, "x"}, {Tok::Other, "\"open /* c */ 'y"}}},
        KindCase{"\"a\\\"b\" L\"w\" L", {{Tok::String, "\"a\\\"b\""}, {Tok::String, "L\"w\""},
                                         {Tok::Name, "L"}}},
        // Longest operators first; no digraphs and no "::".
        KindCase{"<<= >>= ... ## -> ++ -- && || <: %: ::",
                 {{Tok::LShiftEq, "<<="}, {Tok::RShiftEq, ">>="}, {Tok::Ellipsis, "..."},
                  {Tok::Paste, "##"}, {Tok::Deref, "->"}, {Tok::PlusPlus, "++"},
                  {Tok::MinusMinus, "--"}, {Tok::AndAnd, "&&"}, {Tok::OrOr, "||"},
                  {Tok::Less, "<"}, {Tok::Colon, ":"}, {Tok::Mod, "%"}, {Tok::Colon, ":"},
                  {Tok::Colon, ":"}, {Tok::Colon, ":"}}},
        // No trigraphs.
        KindCase{"?\?=", {{Tok::Query, "?"}, {Tok::Query, "?"}, {Tok::Eq, "="}}},
        KindCase{"a/**/b//c\nd", {{Tok::Name, "a"}, {Tok::Name, "b"}, {Tok::Name, "d"}}},
        KindCase{"\\ @ ` \x80",
                 {{Tok::Other, "\\"}, {Tok::Other, "@"}, {Tok::Other, "`"}, {Tok::Other, "\x80"}}},
        // Backslash-newline splices anywhere, also inside a name.
        KindCase{"ab\\\ncd \"x\\\ny\"", {{Tok::Name, "abcd"}, {Tok::String, "\"xy\""}}},
        KindCase{"a\r\nb\r", {{Tok::Name, "a"}, {Tok::Name, "b"}}}),
    [](const testing::TestParamInfo<KindCase> &info) {
      return test_names::param_name(info.index, info.param.input);
    });

TEST(Lexer, LinesColumnsAndFlags) {
  std::vector<Lexed> got = lex_all("a  b\n  c /* x\n y */ d\ne\\\n f\n\tg");
  ASSERT_EQ(got.size(), 7u);
  struct Want {
    const char *text;
    uint32_t line, col;
    bool white, bol;
  } want[] = {{"a", 1, 1, false, true}, {"b", 1, 4, true, false}, {"c", 2, 3, true, true},
              {"d", 3, 7, true, false}, {"e", 4, 1, false, true}, {"f", 5, 2, true, false},
              {"g", 6, 2, true, true}};
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].text, want[i].text);
    EXPECT_EQ(got[i].line, want[i].line) << want[i].text;
    EXPECT_EQ(got[i].col, want[i].col) << want[i].text;
    EXPECT_EQ(got[i].white, want[i].white) << want[i].text;
    EXPECT_EQ(got[i].bol, want[i].bol) << want[i].text;
  }
}

TEST(Lexer, UnterminatedCommentsAreErrorsQuotesAreNot) {
  struct {
    const char *input;
    int errors;
    size_t tokens;
  } cases[] = {{"\"open\nnext", 0, 2}, {"'open\nnext", 0, 2}, {"x /* open\n\n", 1, 1},
               {"\"ok\" /* ok */", 0, 1}};
  for (const auto &c : cases) {
    int errors = 0;
    EXPECT_EQ(lex_all(c.input, &errors).size(), c.tokens) << c.input;
    EXPECT_EQ(errors, c.errors) << c.input;
  }
}

TEST(Lexer, DirectiveLineEndsAtNewline) {
  EXPECT_EQ(lex_all("a b\nc", nullptr, true).size(), 2u);
}

} // namespace
