#ifndef VLINK_PP_LEXER_H
#define VLINK_PP_LEXER_H

// Splits one source text into preprocessing tokens. The text has already
// had its backslash-newlines removed (see source.h); the lexer maps
// positions back to physical lines and columns through the splice list.

#include "diagnostics.h"
#include "symbols.h"
#include "token.h"

#include <cstdint>
#include <string>

namespace vpp {

inline constexpr bool kNotSkipping = false;

// How the engine wants the current line lexed; shared by every lexer.
struct LexMode {
  bool in_directive = false;  // a newline ends the token stream (Eof)
  bool angled_headers = false; // "<...>" is a header name; "\" is no escape
  // Inside a group not taken: no warnings. The flag is the conditional
  // stack's; lexers only read it.
  const bool *skipping = &kNotSkipping;
  bool args_newline_white = false; // collecting macro arguments: a newline is white space
  bool poisoned_ok = false; // the names of a #pragma GCC poison line
};

struct SourceText;

class Lexer {
public:
  Lexer(const SourceText &src, const std::string *presumed_name, LexMode &mode,
        SymbolTable &symbols, Diagnostics &diags);

  Token lex();
  // Discards the rest of the current line (up to, not including, its newline).
  void skip_line();

  // Line numbering is the presumed one: #line and line markers set it.
  uint32_t line() const { return line_; }
  void set_next_line(uint32_t next) { line_ = next - 1; }
  void set_presumed_name(const std::string *name) { file_ = name; }
  const std::string *presumed_name() const { return file_; }
  bool at_end() const { return cur_ + 1 >= end_ && *cur_ == '\n'; }

private:
  void sync_splices(const char *p);
  void newline(const char *nl);
  const char *skip_block_comment(const char *p);
  void lex_string(Token &t, const char *start, const char *p);
  Location here(const char *p) const;

  const char *cur_;
  const char *end_;        // one past the final '\n'
  const char *line_start_; // start of the current physical line
  const uint32_t *splice_;
  const uint32_t *splice_end_;
  const char *splice_pos_; // position of the next splice, or past the end
  const char *begin_;
  uint32_t line_ = 1;
  bool at_bol_ = true;
  const std::string *file_;
  LexMode &mode_;
  SymbolTable &symbols_;
  Diagnostics &diags_;
};

} // namespace vpp

#endif
