// The runtime hooks the reader installs: the error displays and the lexer's
// report, the made-up token of single-token insertion, and parse_file's own
// failures. The generated lexer and parser are driven directly, so that
// exceptions of every kind can be shown and the token stream can be put at
// places no script reaches.
#include "fatal.h"
#include "parser_handlers.h"
#include "scratch_dir.h"
#include "warn.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "linkscriptLexer.h"
#include "linkscriptParser.h"

namespace {

// One lexer, token stream and parser over a text, with the hooks parse_file
// installs.
class Session {
public:
  explicit Session(const std::string &text) : text_(text) {
    input = antlr3StringStreamNew(reinterpret_cast<pANTLR3_UINT8>(text_.data()), ANTLR3_ENC_8BIT,
                                  static_cast<ANTLR3_UINT32>(text_.size()),
                                  reinterpret_cast<pANTLR3_UINT8>(const_cast<char *>("hooks.link")));
    input->setUcaseLA(input, ANTLR3_TRUE);
    lexer = linkscriptLexerNew(input);
    lexer->pLexer->rec->displayRecognitionError = displayLexerRecognitionError;
    lexer->pLexer->rec->reportError = lexer_reportError;
    tokens = antlr3CommonTokenStreamSourceNew(ANTLR3_SIZE_HINT, TOKENSOURCE(lexer));
    parser = linkscriptParserNew(tokens);
    parser->pParser->rec->displayRecognitionError = displayRecognitionError;
    parser->pParser->rec->getMissingSymbol = missing_token;
  }
  ~Session() {
    parser->free(parser);
    tokens->free(tokens);
    lexer->free(lexer);
    input->close(input);
  }
  Session(const Session &) = delete;
  Session &operator=(const Session &) = delete;

  pANTLR3_BASE_RECOGNIZER parser_rec() const { return parser->pParser->rec; }
  pANTLR3_BASE_RECOGNIZER lexer_rec() const { return lexer->pLexer->rec; }
  pANTLR3_INT_STREAM token_stream() const { return tokens->tstream->istream; }
  pANTLR3_INT_STREAM char_stream() const { return input->istream; }
  // Moves to the n-th visible token (the token stream fills itself first).
  void skip_tokens(int n) {
    token_stream()->_LA(token_stream(), 1);
    for (int i = 0; i < n; ++i)
      token_stream()->consume(token_stream());
  }

  pANTLR3_INPUT_STREAM input;
  plinkscriptLexer lexer;
  pANTLR3_COMMON_TOKEN_STREAM tokens;
  plinkscriptParser parser;

private:
  std::string text_;
};

// The parser's token-name table, as the runtime hands it to the display.
pANTLR3_UINT8 *token_names(const Session &s) { return s.parser_rec()->state->tokenNames; }

TEST(TokenNames, TypesAndNamesAreFixed) {
  Session s("");
  const char *const expected[] = {
      "<invalid>", "<EOR>", "<DOWN>", "<UP>", "EOL", "SYMBOL", "HEX", "DEC", "NUMBER", "COMMENT",
      "LINECOMMENT", "STRINGLITERAL", "WS", "WHITESPACE", "OVERLAYINFO", "LINEDIR", "'CHIP'",
      "'REGION'", "'CODE'", "'DATA'", "'NOLOAD'", "'SUBREGION'", "'OVERLAY'", "'BALANCED'",
      "'CIRCULAR'", "'KEEP'", "','", "'OVERRIDE'", "'SEGMENT'", "'START'", "'CHECKSUM_REGION'"};
  for (unsigned type = 0; type < sizeof expected / sizeof *expected; ++type)
    EXPECT_STREQ(reinterpret_cast<const char *>(token_names(s)[type]), expected[type]) << type;
  EXPECT_EQ(EOL, 4);
  EXPECT_EQ(LINEDIR, 15);
}

TEST(TokenTypes, LexerProducesTheTableTypes) {
  struct Case {
    const char *text;
    ANTLR3_UINT32 type;
  };
  const Case cases[] = {
      {";", 4},        {"_x.1", 5},       {"$a", 5},          {"0x1f", 8},    {"0", 8},
      {"12", 8},       {"\"s\"", 11},     {"(overlay info)", 14},            {"chip", 16},
      {"Region", 17},  {"CODE", 18},      {"data", 19},       {"noload", 20}, {"subregion", 21},
      {"overlay", 22}, {"balanced", 23},  {"circular", 24},   {"keep", 25},   {",", 26},
      {"override", 27}, {"segment", 28},  {"start", 29},      {"checksum_region", 30},
      {"code1", 5},    {"Code.x", 5},     {"INFO", 5},        {"chipx", 5},
      // Blanks, tabs and line ends around and between the two words.
      {"( \t\r\nOVERLAY\n\tINFO\n )", 14}, {"(Overlay\ninfo)", 14},
      {"0X1F", 8},     {"0xabcdef", 8},   {"$a.b_1", 5},      {"_", 5},
  };
  for (const Case &c : cases) {
    Session s(c.text);
    EXPECT_EQ(s.token_stream()->_LA(s.token_stream(), 1), c.type) << c.text;
    EXPECT_EQ(s.token_stream()->_LA(s.token_stream(), 2), ANTLR3_TOKEN_EOF) << c.text;
  }
}

// A made-up token at the end of an input that has no visible token at all:
// the runtime's own hook would dereference the missing token before the
// end.
TEST(MissingToken, AtEndWithNoTokenBefore) {
  struct Case {
    ANTLR3_UINT32 type;
    const char *text;
  };
  const Case cases[] = {{EOL, "<missing EOL>"},
                        {SYMBOL, "<missing SYMBOL>"},
                        {28, "<missing 'SEGMENT'>"},
                        {ANTLR3_TOKEN_EOF, "<missing <EOF>>"},
                        {999, "<missing <invalid>>"}};
  for (const Case &c : cases) {
    Session s("  /* only hidden */\n// tokens\n# 1 \"a.link\"\n\n");
    void *made = missing_token(s.parser_rec(), s.token_stream(), nullptr, c.type, nullptr);
    ASSERT_NE(made, nullptr);
    auto token = static_cast<pANTLR3_COMMON_TOKEN>(made);
    EXPECT_EQ(token->getType(token), c.type);
    // Read directly: token_text gives nothing for a token of the end type.
    pANTLR3_STRING text = token->getText(token);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(text->chars), c.text);
    EXPECT_EQ(token->getLine(token), 5u) << "the end of the input";
  }
}

TEST(MissingToken, LocatedAtTheNextTokenOrAtTheLastOneAtTheEnd) {
  {
    Session s("CHIP\n\nREGION");
    s.skip_tokens(1);
    auto token = static_cast<pANTLR3_COMMON_TOKEN>(
        missing_token(s.parser_rec(), s.token_stream(), nullptr, SYMBOL, nullptr));
    EXPECT_EQ(token->getLine(token), 3u);
    EXPECT_EQ(token_text(token), "<missing SYMBOL>");
  }
  {
    Session s("CHIP x\n\n\n");
    s.skip_tokens(2);
    auto token = static_cast<pANTLR3_COMMON_TOKEN>(
        missing_token(s.parser_rec(), s.token_stream(), nullptr, EOL, nullptr));
    EXPECT_EQ(token->getLine(token), 1u);
  }
}

TEST(TokenText, EndOfInputHasNone) {
  Session s("CHIP");
  s.skip_tokens(1);
  pANTLR3_COMMON_TOKEN eof = s.tokens->tstream->_LT(s.tokens->tstream, 1);
  ASSERT_EQ(eof->getType(eof), ANTLR3_TOKEN_EOF);
  EXPECT_EQ(token_text(eof), "");
  EXPECT_EQ(token_text(nullptr), "");
}

// An exception of the given kind at the current token, shown with the
// display hook; what it printed.
std::string display(Session &s, ANTLR3_UINT32 kind, ANTLR3_UINT32 expecting, bool with_names,
                    pANTLR3_BITSET_LIST expected_set = nullptr) {
  antlr3RecognitionExceptionNew(s.parser_rec());
  pANTLR3_EXCEPTION ex = s.parser_rec()->state->exception;
  ex->type = kind;
  ex->expecting = expecting;
  ex->expectingSet = expected_set;
  testing::internal::CaptureStderr();
  displayRecognitionError(s.parser_rec(), with_names ? token_names(s) : nullptr);
  return testing::internal::GetCapturedStderr();
}

TEST(DisplayRecognitionError, MessagePerKind) {
  // Line 1 lies before every marker: the parsed stream names the file.
  static ANTLR3_BITWORD three_bits[] = {(1u << EOL) | (1u << SYMBOL) | (1u << 18)};
  static ANTLR3_BITSET_LIST three = {three_bits, 1};
  static ANTLR3_BITWORD many_bits[] = {0x7FFFFFF0};
  static ANTLR3_BITSET_LIST many = {many_bits, 1};
  static ANTLR3_BITWORD no_bits[] = {0};
  static ANTLR3_BITSET_LIST none = {no_bits, 1};
  struct Case {
    ANTLR3_UINT32 kind, expecting;
    bool names;
    pANTLR3_BITSET_LIST set;
    const char *message;
  };
  const Case cases[] = {
      {1, EOL, true, nullptr, "hooks.link:1: Error 1 : Unexpected token near 'CHIP' : syntax error.\n"},
      {2, SYMBOL, true, nullptr,
       "hooks.link:1: Error 2 : Unexpected token near 'CHIP' : expected 'SYMBOL'.\n"},
      {2, 28, true, nullptr,
       "hooks.link:1: Error 2 : Unexpected token near 'CHIP' : expected ''SEGMENT''.\n"},
      {2, ANTLR3_TOKEN_EOF, true, nullptr,
       "hooks.link:1: Error 2 : Unexpected token near 'CHIP' : expected <EOF>.\n"},
      {2, SYMBOL, false, nullptr, "hooks.link:1: Error 2 : Unexpected token near 'CHIP' : syntax error.\n"},
      {3, 0, true, nullptr,
       "hooks.link:1: Error 3 :  near 'CHIP' : cannot match to any predicted input.\n"},
      {4, 0, true, &three,
       "hooks.link:1: Error 4 : Unexpected token near 'CHIP' : unexpected input.\n"
       "  expected one of : EOL, SYMBOL, 'CODE'\n\n"},
      {4, 0, true, &many,
       "hooks.link:1: Error 4 : Unexpected token near 'CHIP' : unexpected input.\n"
       "  expected one of : EOL, SYMBOL, HEX, DEC, NUMBER, COMMENT, LINECOMMENT, STRINGLITERAL\n\n"},
      {4, 0, true, &none, "hooks.link:1: Error 4 : Unexpected token near 'CHIP'\n"},
      {4, 0, true, nullptr, "hooks.link:1: Error 4 : Unexpected token near 'CHIP'\n"},
      {5, 0, true, nullptr, "hooks.link:1: Error 5 : Unexpected token near 'CHIP' : missing elements.\n"},
      {6, 0, true, nullptr,
       "hooks.link:1: Error 6 : Unexpected token near 'CHIP' : syntax not recognized.\n"},
      {9, EOL, true, nullptr,
       "hooks.link:1: Error 9 : Extraneous token near 'CHIP' : Extraneous input - expected EOL.\n"},
      {9, ANTLR3_TOKEN_EOF, true, nullptr,
       "hooks.link:1: Error 9 : Extraneous token near 'CHIP' : Extraneous input - expected <EOF>.\n"},
      {9, EOL, false, nullptr, "hooks.link:1: Error 9 : Extraneous token near 'CHIP' : Extraneous input.\n"},
      {10, 16, true, nullptr,
       "hooks.link:1: Error 10 : Missing token near 'CHIP' : Missing ''CHIP''.\n"},
      {10, ANTLR3_TOKEN_EOF, true, nullptr,
       "hooks.link:1: Error 10 : Missing token near 'CHIP' : Missing <EOF>.\n"},
      {10, EOL, false, nullptr, "hooks.link:1: Error 10 : Missing token near 'CHIP' : Missing token.\n"},
      {11, 0, true, nullptr,
       "hooks.link:1: Error 11 : Unexpected token near 'CHIP' : syntax not recognized.\n"},
  };
  for (const Case &c : cases) {
    Session s("CHIP x;");
    EXPECT_EQ(display(s, c.kind, c.expecting, c.names, c.set), c.message)
        << "kind " << c.kind << " expecting " << c.expecting;
  }
}

TEST(DisplayRecognitionError, EndOfInputHasNoLocation) {
  Session s("\n\nCHIP");
  s.skip_tokens(1);
  EXPECT_EQ(display(s, 1, EOL, true), "Error 1 : Unexpected token at end of file : syntax error.\n");
}

TEST(DisplayRecognitionError, LocatedThroughTheMarkers) {
  Session s("# 20 \"m.link\"\n\n\nSTART x;");
  s.skip_tokens(1);
  EXPECT_EQ(display(s, 9, EOL, true),
            "\"m.link\":22: Error 9 : Extraneous token near 'x' : Extraneous input - expected EOL.\n");
}

TEST(DisplayRecognitionErrorDeathTest, OnlyForParsers) {
  Session s("x");
  antlr3RecognitionExceptionNew(s.lexer_rec());
  EXPECT_DEATH(displayRecognitionError(s.lexer_rec(), nullptr),
               "assertion \"recognizer->type == ANTLR3_TYPE_PARSER\" failed in "
               "link/parser_handlers.cpp");
}

TEST(LexerErrors, EveryErrorIsCountedAndShown) {
  // The runtime's own report shows the first error of a lexer only.
  Session s("a\tb\xe9");
  struct Step {
    int skip;
    const char *message;
  };
  const Step steps[] = {{1, "hooks.link:1: Error: lexer error near char(0X9)\n"},
                        {1, "hooks.link:1: Error: lexer error near 'B'\n"},
                        {1, "hooks.link:1: Error: lexer error near char(0XE9)\n"},
                        {1, "hooks.link:1: Error: lexer error : unexpected end of input.\n"}};
  int shown = 0;
  for (const Step &step : steps) {
    for (int i = 0; i < step.skip; ++i)
      s.char_stream()->consume(s.char_stream());
    antlr3RecognitionExceptionNew(s.lexer_rec());
    int errors_before = error_count;
    testing::internal::CaptureStderr();
    s.lexer_rec()->reportError(s.lexer_rec());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), step.message);
    EXPECT_EQ(error_count, errors_before + 1);
    EXPECT_EQ(s.lexer_rec()->state->errorCount, static_cast<ANTLR3_UINT32>(++shown));
  }
}

TEST(ParseFile, FilesThatCannotBeRead) {
  unit_test::ScratchDir dir("parser_hooks_test");
  ASSERT_TRUE(dir.ok()) << dir.error();
  const std::string missing = dir.at("missing.link");
  for (const std::string &path : {missing, dir.str()}) {
    LinkScript script;
    int errors_before = error_count;
    testing::internal::CaptureStderr();
    parse_file(path, script);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Could not open link script " + path + "\n");
    EXPECT_EQ(error_count, errors_before + 1);
  }
  const std::string empty = dir.at("empty.link");
  fclose(fopen(empty.c_str(), "w"));
  LinkScript script;
  int errors_before = error_count;
  testing::internal::CaptureStderr();
  parse_file(empty, script);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(error_count, errors_before);
}

// A fatal error unwinds through the runtime's own frames as well. Parser
// actions, where the handlers' fatal errors arise, are called from the
// generated code only; but the token stream fills itself by calling the
// lexer from the runtime (C, built with unwind tables), so a fatal error in
// a lexer action would cross it. Here the lexer's rule fails that way.
void lexer_rule_fails(void *) { end_run(1); }

TEST(FatalExit, UnwindsThroughTheRuntimesFrames) {
  Session s("CHIP vel100;\n");
  s.lexer->pLexer->mTokens = lexer_rule_fails;
  int status = -1;
  try {
    s.token_stream()->_LA(s.token_stream(), 1);
  } catch (const FatalExit &end) {
    status = end.status;
  }
  EXPECT_EQ(status, 1);
}

} // namespace
