#include "token.h"

namespace vpp {

std::string_view operator_spelling(Tok kind) {
  static constexpr std::string_view names[] = {
      "=",  "!",  ">",  "<",  "+",  "-",   "*",   "/",  "%",  "&",  "|",  "^",  ">>", "<<",
      "~",  "&&", "||", "?",  ":",  ",",   "(",   ")",  "==", "!=", ">=", "<=", "+=", "-=",
      "*=", "/=", "%=", "&=", "|=", "^=",  ">>=", "<<=", "#", "##", "[",  "]",  "{",  "}",
      ";",  "...", "++", "--", "->", "."};
  auto i = static_cast<unsigned>(kind);
  if (i < sizeof(names) / sizeof(names[0]))
    return names[i];
  return {};
}

// The first character of b's spelling when b is an operator, else 0.
static char operator_first_char(const Token &b) {
  if (b.kind <= Tok::Dot)
    return operator_spelling(b.kind)[0];
  return 0;
}

bool spelled_as_identifier_chars(const Token &t) {
  for (char c : t.spelling()) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '$';
    if (!ok)
      return false;
  }
  return true;
}

bool tokens_would_paste(const Token &a, const Token &b) {
  char c = operator_first_char(b);
  if (a.kind <= kLastEqOperator && c == '=')
    return true;
  switch (a.kind) {
  case Tok::Greater: return c == '>';
  case Tok::Less: return c == '<' || c == '%' || c == ':';
  case Tok::Plus: return c == '+';
  case Tok::Minus: return c == '-' || c == '>';
  case Tok::Div: return c == '/' || c == '*';
  case Tok::Mod: return c == ':' || c == '%';
  case Tok::And: return c == '&';
  case Tok::Or: return c == '|';
  case Tok::Colon: return c == ':' || c == '>';
  case Tok::Deref: return c == '*';
  case Tok::Dot: return c == '.' || c == '%' || b.kind == Tok::Number;
  case Tok::Hash: return c == '#' || c == '%';
  case Tok::Name:
    return b.kind == Tok::Name || b.kind == Tok::String || b.kind == Tok::Char ||
           (b.kind == Tok::Number && spelled_as_identifier_chars(b));
  case Tok::Number:
    return b.kind == Tok::Number || b.kind == Tok::Name || b.kind == Tok::Char || c == '.' ||
           c == '+' || c == '-';
  case Tok::Other: return a.len > 0 && a.text[0] == '\\' && b.kind == Tok::Name;
  case Tok::LessEq: return c == '>';
  default: return false;
  }
}

} // namespace vpp
