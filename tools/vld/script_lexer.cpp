#include "script_lexer.h"

#include <cctype>
#include <cstring>

namespace vld {

bool is_name_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$';
}

namespace {
bool is_section_name_char(char c) {
  return is_name_char(c) || c == '-' || c == '+' || c == '/' || c == '~';
}
bool ends_pattern(char c) {
  return std::isspace(static_cast<unsigned char>(c)) || std::strchr("(){};,\"", c) != nullptr ||
         c == 0;
}
// Operators that must not be split: the longer one wins.
const char *const operators[] = {"<<=", ">>=", "==", "!=", "<=", ">=", "<<", ">>", "&&", "||",
                                 "+=",  "-=",  "*=", "/=", "&=", "|="};
} // namespace

void ScriptLexer::skip_space() {
  while (pos_ < text_.size()) {
    char c = text_[pos_];
    if (c == '\n') {
      ++line_;
      ++pos_;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++pos_;
    } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
      size_t end = text_.find("*/", pos_ + 2);
      size_t stop = end == std::string::npos ? text_.size() : end + 2;
      for (size_t i = pos_; i < stop; ++i)
        if (text_[i] == '\n')
          ++line_;
      if (end == std::string::npos)
        bad_comment_ = true;
      pos_ = stop;
    } else {
      break;
    }
  }
}

bool ScriptLexer::at_end() {
  skip_space();
  return pos_ >= text_.size();
}

char ScriptLexer::peek() {
  skip_space();
  return pos_ < text_.size() ? text_[pos_] : 0;
}

bool ScriptLexer::next_is(const char *punct) {
  skip_space();
  size_t n = std::strlen(punct);
  if (text_.compare(pos_, n, punct) != 0)
    return false;
  for (const char *op : operators) {
    size_t m = std::strlen(op);
    if (m > n && text_.compare(pos_, m, op) == 0 && std::strncmp(op, punct, n) == 0)
      return false;
  }
  return true;
}

bool ScriptLexer::accept(const char *punct) {
  if (!next_is(punct))
    return false;
  pos_ += std::strlen(punct);
  return true;
}

std::string ScriptLexer::read_name() {
  skip_space();
  if (pos_ >= text_.size() || !is_name_char(text_[pos_]) ||
      std::isdigit(static_cast<unsigned char>(text_[pos_])))
    return {};
  size_t start = pos_;
  while (pos_ < text_.size() && is_name_char(text_[pos_]))
    ++pos_;
  return std::string(text_.substr(start, pos_ - start));
}

std::string ScriptLexer::peek_word() {
  skip_space();
  size_t end = pos_;
  while (end < text_.size() &&
         (std::isalnum(static_cast<unsigned char>(text_[end])) || text_[end] == '_'))
    ++end;
  // A word followed by more name characters ("LONGER.x") is not a keyword.
  if (end < text_.size() && is_name_char(text_[end]))
    return {};
  return std::string(text_.substr(pos_, end - pos_));
}

std::string ScriptLexer::read_section_name() {
  skip_space();
  if (pos_ < text_.size() && text_[pos_] == '"') {
    size_t end = text_.find('"', pos_ + 1);
    if (end == std::string::npos)
      return {};
    std::string name(text_.substr(pos_ + 1, end - pos_ - 1));
    if (name.find('\n') != std::string::npos)
      return {};
    pos_ = end + 1;
    return name;
  }
  size_t start = pos_;
  while (pos_ < text_.size() && is_section_name_char(text_[pos_]))
    ++pos_;
  return std::string(text_.substr(start, pos_ - start));
}

std::string ScriptLexer::read_pattern() {
  skip_space();
  size_t start = pos_;
  while (pos_ < text_.size() && !ends_pattern(text_[pos_])) {
    if (text_[pos_] == '\\' && pos_ + 1 < text_.size() && text_[pos_ + 1] != '\n')
      ++pos_;
    ++pos_;
  }
  return std::string(text_.substr(start, pos_ - start));
}

bool ScriptLexer::read_number(uint64_t &value, bool &overflow) {
  skip_space();
  overflow = false;
  if (pos_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[pos_])))
    return false;
  unsigned base = 10;
  size_t p = pos_;
  if (text_[p] == '0' && p + 1 < text_.size() && (text_[p + 1] == 'x' || text_[p + 1] == 'X')) {
    base = 16;
    p += 2;
    if (p >= text_.size() || !std::isxdigit(static_cast<unsigned char>(text_[p])))
      return false;
  }
  uint64_t v = 0;
  while (p < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[p]))) {
    char c = text_[p];
    unsigned d = std::isdigit(static_cast<unsigned char>(c))
                     ? unsigned(c - '0')
                     : unsigned(std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    if (d >= base)
      break;
    if (v > (UINT64_MAX - d) / base)
      overflow = true;
    v = v * base + d;
    ++p;
  }
  if (p < text_.size() && (text_[p] == 'K' || text_[p] == 'M') &&
      (p + 1 >= text_.size() || !is_name_char(text_[p + 1]))) {
    uint64_t factor = text_[p] == 'K' ? 1024 : 1024 * 1024;
    if (v > UINT64_MAX / factor)
      overflow = true;
    v *= factor;
    ++p;
  }
  // A number runs into no name character ("0x10g" is not a number).
  if (p < text_.size() && is_name_char(text_[p]) && text_[p] != '.')
    return false;
  pos_ = p;
  value = v;
  return true;
}

bool ScriptLexer::assignment_ahead() {
  skip_space();
  size_t p = pos_;
  while (p < text_.size() && is_name_char(text_[p]))
    ++p;
  if (p == pos_)
    return false;
  while (p < text_.size() && std::isspace(static_cast<unsigned char>(text_[p])))
    ++p;
  if (p >= text_.size())
    return false;
  static const char *const assigns[] = {"<<=", ">>=", "+=", "-=", "*=", "/=", "&=", "|="};
  for (const char *op : assigns)
    if (text_.compare(p, std::strlen(op), op) == 0)
      return true;
  return text_[p] == '=' && (p + 1 >= text_.size() || text_[p + 1] != '=');
}

std::string ScriptLexer::describe_next() {
  skip_space();
  if (pos_ >= text_.size())
    return "end of file";
  size_t end = pos_;
  char c = text_[pos_];
  if (c == '"') {
    end = text_.find('"', pos_ + 1);
    end = end == std::string::npos ? text_.size() : end + 1;
  } else if (is_name_char(c) || c == '*' || c == '\\') {
    while (end < text_.size() && !ends_pattern(text_[end]) && text_[end] != '=')
      ++end;
  } else {
    end = pos_ + 1;
    for (const char *op : operators)
      if (text_.compare(pos_, std::strlen(op), op) == 0) {
        end = pos_ + std::strlen(op);
        break;
      }
  }
  std::string word(text_.substr(pos_, end - pos_));
  size_t nl = word.find('\n');
  if (nl != std::string::npos)
    word.resize(nl);
  // Keep the message one printable line.
  for (char &ch : word)
    if (!std::isprint(static_cast<unsigned char>(ch)))
      ch = '?';
  if (word.size() > 40)
    word = word.substr(0, 40) + "...";
  return "`" + word + "'";
}

} // namespace vld
