#ifndef VLINK_PP_OUTPUT_H
#define VLINK_PP_OUTPUT_H

// Writes the expanded token stream as text: tokens of one source line on
// one output line with their indentation, a blank where the source had
// white space or where two tokens would otherwise lex as one, line feeds for
// short jumps and line markers («# 12 "file" 1») for the rest.

#include "token.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace vpp {

enum class FileChange { Enter, Leave, Rename };

class OutputWriter {
public:
  OutputWriter(FILE *out, bool line_markers, std::string line_directive);
  ~OutputWriter();

  // The engine moved to `file` at `line`. For Enter, `include_line` is the
  // line of the including directive. sysp: 0 user file, 1 system header,
  // 2 system header that is implicitly extern "C".
  void file_change(FileChange reason, const std::string &file, uint32_t line, int sysp,
                   uint32_t include_line);
  // A source line starts with token t (its column gives the indentation).
  void line_change(const Token &t);
  void token(const Token &t);
  // A pragma written out: "#pragma NAME" on a line of its own (after a
  // blank when `space`, and a marker when needed), then its tokens through
  // token(); pragma_end ends its line, counted as line `line`.
  void pragma_start(const Token &name, uint32_t line, bool white);
  void pragma_end(uint32_t line);
  // Goes on after a pragma run by the _Pragma operator: on a new line, at
  // `line` (with a marker when needed), indented for column `col`.
  void resume_line(uint32_t line, uint32_t col);
  // Ends the output: a pending line is finished with a line feed unless
  // end_line is false.
  void finish(bool end_line = true);
  bool write_failed() const { return failed_; }

private:
  void maybe_print_line(uint32_t line);
  void print_marker(uint32_t line, const char *flags, int sysp);
  void put(char c) {
    buf_.push_back(c);
  }
  void put(std::string_view s) { buf_.append(s.data(), s.size()); }
  void flush_if_full() {
    if (buf_.size() >= 1 << 16)
      flush();
  }
  void flush();

  FILE *out_;
  bool markers_;
  std::string directive_;
  std::string buf_;
  std::string src_file_;
  uint32_t src_line_ = 1;
  int sysp_ = 0;
  bool printed_ = false;
  bool first_time_ = true;
  bool failed_ = false;
  // Spacing state between tokens.
  bool avoid_paste_ = false;
  PaddingRun padding_;
  bool have_prev_ = false;
  Token prev_;
};

} // namespace vpp

#endif
