#ifndef VLINK_PP_ENGINE_H
#define VLINK_PP_ENGINE_H

// The preprocessor engine: the ISO C preprocessing language in assembler
// source mode. It reads a main file and the files it includes, expands
// macros, evaluates conditionals and hands the resulting tokens, with the
// file and line changes, to an OutputWriter. Errors are printed and counted
// through Diagnostics, reported by every part through one Reporter (the
// current position, the fatal state); the engine never ends the process.
//
// The engine owns the main loop, the directives and the built-ins, and
// composes parts that keep their own state: the include stack (buffers,
// file cache, guards, dependencies; include_stack.h), the conditional
// stack (open groups, the skip flag, guard detection; conditional_stack.h)
// and the expander (contexts, arguments, pasting, stringifying;
// expander.h), all reporting through the Reporter (reporter.h). Each
// token is read by the layers in turn: the lexer of the top buffer,
// lex_file (leaving finished files), next_file_token (directives and
// skipped groups, and the tokens given back), and the expander's
// get_token (macro expansion), which reads the engine as its TokenSource.

#include "conditional_stack.h"
#include "diagnostics.h"
#include "expander.h"
#include "include_stack.h"
#include "lexer.h"
#include "macro.h"
#include "output.h"
#include "reporter.h"
#include "runaway_limits.h"
#include "source.h"
#include "symbols.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vpp {

struct EngineConfig {
  std::vector<SearchDir> search; // for both quoted and angled includes, in search order
  bool collect_deps = false;     // record the user headers read
  bool unportable_paths = false; // warn about include names that will not port
  Limits limits;
};

class Engine : private TokenSource {
public:
  Engine(EngineConfig config, OutputWriter *out, Diagnostics &diags);
  ~Engine();
  Engine(const Engine &) = delete;
  Engine &operator=(const Engine &) = delete;

  // Opens the main file. False (nothing printed) when it cannot be read.
  bool read_main_file(const std::string &path);
  // Makes the position the pseudo-file "<command-line>", where command-line
  // definitions are made.
  void enter_command_line();
  void define_builtins();
  void define(const std::string &text);      // "NAME" (as 1) or "NAME=VALUE"
  void weak_define(const std::string &text); // the same unless NAME is defined
  void undefine(const std::string &name);
  // Queues a file to read before the main file ("-include").
  void pre_include(const std::string &name);
  // Back from "<command-line>" to the main file, when nothing is pre-included.
  void leave_command_line();
  // Copies the whole expanded text to the output.
  void run();

  int error_count() const { return report_.error_count(); }
  // The main file, then every user header in the order first read.
  const std::vector<std::string> &dependencies() const { return includes_.dependencies(); }
  // Every file read so far, system headers too, by the path it was opened
  // as: the files no output of the run may replace.
  std::vector<std::string> files_read() const { return includes_.files_read(); }

private:
  // The files' tokens, what the expander reads (engine.cpp), with the
  // built-ins (builtins.cpp) and _Pragma (pragmas.cpp).
  Token next_file_token() override;
  void unread_file_token(const Token &t) override { lookahead_.push_back(t); }
  bool run_pragma_operator(const Token &name, uint32_t line) override;
  Token builtin_token(Builtin b, const Token &name, uint32_t line) override;
  Token lex_file();

  // Directives (directives.cpp).
  bool handle_directive(const Token &hash);
  Token directive_token();      // raw, no expansion
  Token directive_token_expanded() { return expander_.get_plain_token(); }
  void skip_rest_of_line();
  void check_eol(const char *directive);
  Symbol *lex_macro_name(const char *directive, bool is_define);
  void do_define();
  void do_undef();
  void do_include(int kind);
  void do_if(int kind);
  void do_elif(int kind);
  void do_else();
  void do_endif();
  void do_line();
  void do_diagnostic(bool is_error, const Token &name);
  // Acts on the pragma whose words follow. On a directive line a pragma the
  // engine acts on keeps the indentation of its first word, as the system's
  // cpp writes it; the line of an unknown one is empty.
  enum class PragmaKind { Unknown, Acted, Written };
  PragmaKind do_pragma(const Token &name, Buffer &owner, bool directive_line);
  // "message" and "redefine_extname": written out, macro-expanded.
  // `line` is the line it stands on; `white`: white space before it.
  void write_pragma(const Token &first, uint32_t line, bool directive_line, bool white);
  // The _Pragma being run: its line, and whether white space came before it.
  uint32_t pragma_operator_line_ = 0;
  bool pragma_operator_white_ = false;
  bool parse_define_body(Macro &m, const Token &first);
  void install_macro(Symbol *sym, std::unique_ptr<Macro> m, const Location &loc);
  void run_command_line_directive(int kind, const std::string &text);

  // Assertions, a deprecated extension kept for old headers (assertions.cpp).
  // #assert pred(answer) and #unassert pred[(answer)].
  void do_assert(bool assert, const Token &name);
  // Reads "pred" and an optional "(answer)" after a "#" (with `next` giving
  // the tokens); false with a message when malformed. *has_answer tells
  // whether an answer was given; the token after a predicate without one is
  // left in *after.
  bool parse_assertion(Token (Engine::*next)(), bool answer_required, Symbol *&pred,
                       std::vector<std::string> &answer, bool &has_answer, Token *after);
  // The value of "#pred" or "#pred(answer)" in #if.
  bool test_assertion(Symbol *pred, const std::vector<std::string> &answer, bool has_answer);

  // #if expressions (expr.cpp).
  // True when the expression holds. For #if, *guard is set to X when the
  // expression is exactly "!defined X" (an include guard); null for #elif.
  bool eval_condition(Symbol **guard);
  // __has_include (OPERAND): false with a message when the operand is bad.
  bool has_include(const Token &op, bool next, bool &found);

  // Files (include.cpp).
  bool push_file(const std::string &path, const std::string &dir, int sysp, int search_index,
                 uint32_t include_line, bool return_at_eof);
  void pop_buffer();
  void start_next_pre_include();

  EngineConfig config_;
  OutputWriter *out_;
  Reporter report_; // the fatal state and the current position
  TextArena arena_;
  SymbolTable symbols_;
  LexMode mode_;
  ConditionalStack conds_;
  std::deque<Macro> macro_store_;
  IncludeStack includes_;
  // What the totals of the runaway limits grow with: the tokens read from
  // files (each reading; the expander's limit) and the bytes of the
  // distinct files loaded (which the include stack counts).
  size_t tokens_read_ = 0;
  Expander expander_;
  std::vector<Token> lookahead_; // tokens given back, read before the files
  std::map<Symbol *, std::vector<Macro *>> pushed_macros_; // #pragma push_macro
  std::map<Symbol *, std::vector<std::vector<std::string>>> assertions_; // answers, as spellings
  std::vector<std::string> pre_includes_;
  size_t next_pre_include_ = 0;
  std::string base_file_;
  std::string command_line_name_ = "<command-line>";
  Token fresh_line_; // first token of the last line begun outside an invocation
  size_t includes_entered_ = 0;
  uint32_t directive_line_ = 0;
  uint32_t directive_col_ = 0;
  Buffer *directive_buffer_ = nullptr; // the file the directive line is in
  // The built-ins' state (builtins.cpp).
  uint32_t counter_ = 0;
  std::string date_, time_;
  bool time_known_ = false;
  bool command_line_mode_ = false;

  Symbol *sym_defined_;
  Symbol *sym_va_args_;
  Symbol *sym_va_opt_;
};

} // namespace vpp

#endif
