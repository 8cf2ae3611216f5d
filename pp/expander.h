#ifndef VLINK_PP_EXPANDER_H
#define VLINK_PP_EXPANDER_H

// The macro expander: reads tokens from its expansion contexts and, when
// none is left, from the layer below it, and expands the macro names it
// meets (see expander.cpp for how). It keeps its own state: the context
// stack, the arguments of the invocations being collected, how it is
// reading, and the counts of the runaway limits on expansion.
//
// What it needs from the engine that composes it is a narrow view: the
// macro table (the symbols, whose definitions it reads and whose disabled
// flags it sets), the arena for new spellings, the lexers' mode (whether a
// directive line is being read), the Reporter, and a TokenSource for the
// tokens of the files and the built-ins that are the engine's to answer.

#include "context_stack.h"
#include "lexer.h"
#include "macro.h"
#include "reporter.h"
#include "runaway_limits.h"
#include "symbols.h"
#include "token.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace vpp {

// The layer below the expander.
class TokenSource {
public:
  // The next token of the files, directives and skipped groups handled
  // there; an Eof at the end of a directive line or of the input.
  virtual Token next_file_token() = 0;
  // Gives back a token read from next_file_token: it is read again next.
  virtual void unread_file_token(const Token &t) = 0;
  // Runs the _Pragma whose name was just read, at line `line` (that of the
  // outermost invocation inside a replacement). False when it is no
  // well-formed _Pragma (reported); its name is then plain text.
  virtual bool run_pragma_operator(const Token &name, uint32_t line) = 0;
  // The token the built-in macro `b`, read as `name`, stands for; `line`
  // is what __LINE__ means there.
  virtual Token builtin_token(Builtin b, const Token &name, uint32_t line) = 0;

protected:
  ~TokenSource() = default;
};

class Expander {
public:
  // All references outlive the expander. `tokens_read` is the count of
  // tokens read from the files, which the limit on all expansions grows
  // with.
  Expander(TokenSource &source, SymbolTable &symbols, TextArena &arena, LexMode &mode,
           Reporter &report, const Limits &limits, const size_t &tokens_read);
  Expander(const Expander &) = delete;
  Expander &operator=(const Expander &) = delete;

  // The next token with macros expanded, Padding tokens among them (none
  // on a directive line, unless it is a pragma written out). Eof at the
  // end of a directive line or of the input, and at once after a fatal
  // error.
  Token get_token();
  // The same without the Padding tokens: for reading operands (#if,
  // #line, computed includes, __has_include, _Pragma).
  Token get_plain_token() {
    for (;;) {
      Token t = get_token();
      if (t.kind != Tok::Padding)
        return t;
    }
  }

  // How the expander is reading. A directive line, and a _Pragma, set it
  // aside whole and put it back when done.
  struct Reading {
    int parsing_args = 0;           // 1: looking for "(", 2: collecting arguments
    int prevent_expansion = 0;      // names read are not expanded
    bool directive_padding = false; // a written pragma: its expansion keeps its spacing
  };
  Reading set_aside_reading() { return std::exchange(reading_, Reading()); }
  void restore_reading(const Reading &r) { reading_ = r; }
  // Whether an invocation is looking for its "(" (1) or collecting its
  // arguments (2): the layer below treats a "#" line and the end of a file
  // accordingly.
  int parsing_args() const { return reading_.parsing_args; }
  // The text of a pragma written out is read on its directive line with
  // its padding kept, as it goes to the output.
  void keep_directive_padding(bool keep) { reading_.directive_padding = keep; }
  // While one lives, names read are not expanded ("defined X", assertions).
  class NoExpansion {
  public:
    explicit NoExpansion(Expander &e) : e_(e) { ++e_.reading_.prevent_expansion; }
    ~NoExpansion() { --e_.reading_.prevent_expansion; }
    NoExpansion(const NoExpansion &) = delete;
    NoExpansion &operator=(const NoExpansion &) = delete;

  private:
    Expander &e_;
  };

  // The rest of a directive line is dropped: so are the expansions begun on it.
  void drop_contexts() { contexts_.clear(); }
  // A _Pragma runs as a directive line of its own: the live contexts wait
  // (their macros still disabled) until it is done.
  std::vector<Context> suspend_contexts() { return contexts_.suspend(); }
  void resume_contexts(std::vector<Context> &&saved) { contexts_.resume(std::move(saved)); }
  // Token vectors recycled from the contexts, for others' scratch lists.
  std::vector<Token> take_vector() { return contexts_.take_vector(); }
  void give_vector(std::vector<Token> &&v) { contexts_.give_vector(std::move(v)); }

private:
  bool enter_macro(const Token &name);
  bool collect_invocation(Symbol *sym, Macro *m, std::vector<MacroArgument> &args);
  bool collect_args(Symbol *sym, Macro *m, std::vector<MacroArgument> &args);
  void replace_args(Macro *m, std::vector<MacroArgument> &args, std::vector<Token> &out,
                    uint32_t exp_line);
  void expand_arg(MacroArgument &arg, uint32_t exp_line);
  Token stringify(const Token *tokens, size_t count);
  void paste_all(Token lhs);
  void backup(const Token &t, bool from_context);
  uint32_t top_exp_line() const;
  uint32_t current_exp_line(const Token &t) const;

  TokenSource &source_;
  SymbolTable &symbols_;
  TextArena &arena_;
  LexMode &mode_;
  Reporter &report_;
  const Limits limits_;
  const size_t &tokens_read_;
  Symbol *const sym_va_opt_;

  ContextStack contexts_;
  std::deque<std::vector<MacroArgument>> arg_pool_; // one level per nested invocation
  size_t arg_depth_ = 0;
  Reading reading_;
  bool stopped_ = false;   // a fatal error was reported (set by the Reporter)
  int expanding_args_ = 0; // pre-expanding an argument: _Pragma waits for the rescan
  // The runaway limits: the tokens of the outermost invocation (top_macro_)
  // and of all expansions. The latter limit is computed afresh only when
  // the count passes the last figure, so the check per token stays one
  // comparison.
  Symbol *top_macro_ = nullptr;
  size_t expansion_tokens_ = 0;
  size_t total_expansion_tokens_ = 0;
  size_t expansion_limit_ = 0;
};

} // namespace vpp

#endif
