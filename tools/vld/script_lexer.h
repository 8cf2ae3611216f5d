#ifndef VLD_SCRIPT_LEXER_H
#define VLD_SCRIPT_LEXER_H

#include <cstdint>
#include <string>
#include <string_view>

// Reads the characters of a linker script. The script language is
// context dependent (a file pattern, an expression name and an output
// section name allow different characters), so the parser asks for the
// kind of word it expects at each point.

namespace vld {

class ScriptLexer {
public:
  // The text must outlive the lexer; copies of a lexer share it.
  explicit ScriptLexer(std::string_view text) : text_(text) {}

  // Skips blanks, newlines and /* comments */. Reports an unterminated
  // comment by leaving the position at the end and setting `bad_comment`.
  void skip_space();
  bool at_end();
  int line() const { return line_; }
  bool bad_comment() const { return bad_comment_; }

  // The next character after blanks, or 0 at the end.
  char peek();
  // True (and consumed) when the text continues with `punct`. An operator
  // is not taken when it is only the start of a longer one ("<" of "<<=").
  bool accept(const char *punct);
  bool next_is(const char *punct);

  // Expression name: [A-Za-z0-9_.$]+ not starting with a digit.
  std::string read_name();
  // Keyword or command name: letters, digits and underscores.
  std::string peek_word();
  // Output section or region name: a double-quoted string, or a run of
  // [A-Za-z0-9_.$+\-/~] characters.
  std::string read_section_name();
  // Wildcard pattern: every character up to a blank or one of (){};,"
  // with each backslash kept together with the character it escapes.
  std::string read_pattern();
  // Number: decimal, 0x hex, with an optional K or M multiplier.
  // Sets `overflow` when it does not fit 64 bits.
  bool read_number(uint64_t &value, bool &overflow);

  // True when the text continues with a symbol name (or ".") followed by an
  // assignment operator.
  bool assignment_ahead();

  // The next word as a message shows it ("end of file" at the end).
  std::string describe_next();

private:
  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
  bool bad_comment_ = false;
};

bool is_name_char(char c);

} // namespace vld

#endif
