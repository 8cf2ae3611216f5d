// The macro expander on its own, over a token source that lexes one text
// and has no directives: what it asks of the layer below it (tokens given
// back, built-ins told the invocation's line), the disabling of a macro
// while its replacement is rescanned, arguments taken from the source after
// a replacement ends, and that a fatal error stops it at once.

#include "expander.h"
#include "source.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using vpp::Tok;
using vpp::Token;

// The files' side: the tokens of one text, lexed as a file is, with the
// position kept in the Reporter as the engine keeps it.
class LexedSource final : public vpp::TokenSource {
public:
  LexedSource(const std::string &text, vpp::SymbolTable &symbols, vpp::LexMode &mode,
              vpp::Diagnostics &diags, vpp::Reporter &report)
      : src_(vpp::prepare_source(text)), lexer_(src_, &name_, mode, symbols, diags),
        report_(report) {}

  Token next_file_token() override {
    ++reads;
    if (!pending_.empty()) {
      Token t = pending_.back();
      pending_.pop_back();
      return t;
    }
    Token t = lexer_.lex();
    report_.set_position(&name_, t.line, t.col);
    return t;
  }
  void unread_file_token(const Token &t) override {
    given_back.push_back(std::string(t.spelling()));
    pending_.push_back(t);
  }
  bool run_pragma_operator(const Token &, uint32_t) override { return false; }
  Token builtin_token(vpp::Builtin, const Token &name, uint32_t line) override {
    builtin_lines.push_back(line);
    Token t = name;
    t.kind = Tok::Number;
    t.text = "7";
    t.len = 1;
    return t;
  }

  int reads = 0;
  std::vector<std::string> given_back;
  std::vector<uint32_t> builtin_lines;

private:
  const std::string name_ = "t.link";
  vpp::SourceText src_;
  vpp::Lexer lexer_;
  vpp::Reporter &report_;
  std::vector<Token> pending_; // given back, read again first
};

class ExpanderTest : public testing::Test {
protected:
  ExpanderTest() : messages_(open_memstream(&buf_, &size_)), diags_(messages_), report_(diags_) {}
  ~ExpanderTest() override {
    fclose(messages_);
    free(buf_);
  }

  // A macro whose body is lexed from `body` as a definition leaves it
  // (without "#" and "##"): object-like, or function-like with `params`.
  void define(const char *name, const char *body) { define(name, false, {}, body); }
  void define(const char *name, std::initializer_list<const char *> params, const char *body) {
    define(name, true, params, body);
  }
  void define(const char *name, bool funlike, std::initializer_list<const char *> params,
              const char *body) {
    auto &m = macros_.emplace_back(std::make_unique<vpp::Macro>());
    m->funlike = funlike;
    for (const char *p : params)
      m->params.push_back(symbols_.intern(p));
    for (Token t : lex(body)) {
      for (size_t i = 0; i < m->params.size(); ++i) {
        if (t.kind == Tok::Name && t.sym == m->params[i]) {
          t.kind = Tok::MacroArg;
          t.arg = static_cast<uint32_t>(i);
        }
      }
      t.flags = static_cast<uint8_t>((t.flags & ~vpp::kBol) | vpp::kFromMacro);
      m->body.push_back(t);
    }
    if (!m->body.empty())
      m->body[0].flags &= static_cast<uint8_t>(~vpp::kPrevWhite);
    symbols_.intern(name)->macro = m.get();
  }
  void define_builtin(const char *name, vpp::Builtin b) {
    auto &m = macros_.emplace_back(std::make_unique<vpp::Macro>());
    m->builtin = b;
    symbols_.intern(name)->macro = m.get();
  }

  // The expansion of `text`: its tokens' spellings, one blank between.
  std::string expand(const std::string &text, const vpp::Limits &limits = {}) {
    source_ = std::make_unique<LexedSource>(text, symbols_, mode_, diags_, report_);
    vpp::Expander expander(*source_, symbols_, arena_, mode_, report_, limits, tokens_read_);
    std::string out;
    for (Token t = expander.get_plain_token(); t.kind != Tok::Eof; t = expander.get_plain_token())
      out += (out.empty() ? "" : " ") + std::string(t.spelling());
    after_end_ = expander.get_token().kind;
    return out;
  }

  std::string messages() {
    fflush(messages_);
    return std::string(buf_, size_);
  }

  std::vector<Token> lex(const char *text) {
    texts_.push_back(vpp::prepare_source(text));
    vpp::Lexer lexer(texts_.back(), &body_name_, mode_, symbols_, diags_);
    std::vector<Token> v;
    for (Token t = lexer.lex(); t.kind != Tok::Eof; t = lexer.lex())
      v.push_back(t);
    return v;
  }

  char *buf_ = nullptr;
  size_t size_ = 0;
  FILE *messages_;
  vpp::Diagnostics diags_;
  vpp::Reporter report_;
  vpp::TextArena arena_;
  vpp::SymbolTable symbols_{arena_};
  vpp::LexMode mode_;
  size_t tokens_read_ = 0;
  const std::string body_name_ = "defs";
  std::deque<vpp::SourceText> texts_; // macro bodies point into them
  std::vector<std::unique_ptr<vpp::Macro>> macros_;
  std::unique_ptr<LexedSource> source_;
  Tok after_end_ = Tok::Name;
};

TEST_F(ExpanderTest, AMacroDoesNotExpandInsideItsOwnReplacement) {
  // A -> A B -> A A: the second A comes from B's replacement while A's
  // is still being read, so it stays as written.
  define("A", "A B");
  define("B", "A");
  EXPECT_EQ(expand("A ;"), "A A ;");
  // f(x) -> x f: the f of the replacement is painted and does not take the
  // "(2)" that follows in the source.
  define("f", {"x"}, "x f");
  EXPECT_EQ(expand("f(1)(2)"), "1 f ( 2 )");
}

TEST_F(ExpanderTest, AReplacementEndingInAFunctionLikeNameTakesItsArgumentsFromTheSource) {
  define("h", {}, "g");
  define("g", {"x"}, "[x]");
  EXPECT_EQ(expand("h()(1) ;"), "[ 1 ] ;");
}

TEST_F(ExpanderTest, AFunctionLikeNameWithoutParenthesisGivesTheTokenBack) {
  define("g", {"x"}, "[x]");
  EXPECT_EQ(expand("g ; g(2)"), "g ; [ 2 ]");
  EXPECT_EQ(source_->given_back, std::vector<std::string>{";"});
}

TEST_F(ExpanderTest, BuiltInsAreAskedWithTheLineOfTheOutermostInvocation) {
  define_builtin("__LINE__", vpp::Builtin::Line);
  define("M", "__LINE__");
  define("id", {"x"}, "x M");
  // On line 2 directly, then in a replacement of an invocation that
  // begins on line 3 and ends on line 4.
  EXPECT_EQ(expand("\n__LINE__\nid(\n0)"), "7 0 7");
  EXPECT_EQ(source_->builtin_lines, (std::vector<uint32_t>{2, 3}));
}

TEST_F(ExpanderTest, AFatalErrorStopsTheExpansionAtOnce) {
  define("M", "1 2 3 4 5 6 7 8");
  vpp::Limits limits;
  limits.invocation_tokens = 5;
  EXPECT_EQ(expand("M M ;", limits), "1 2 3 4 5");
  EXPECT_EQ(messages(),
            "t.link:1:1: error: expansion of macro \"M\" produces more than 5 tokens\n");
  EXPECT_TRUE(report_.is_fatal());
  // Nothing more is read from the source, however often it is asked.
  EXPECT_EQ(after_end_, Tok::Eof);
  EXPECT_EQ(source_->reads, 1);
}

} // namespace
