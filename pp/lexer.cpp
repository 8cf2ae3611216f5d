#include "lexer.h"

#include "source.h"

namespace vpp {

namespace {

// Character classes, indexed by byte.
enum : uint8_t { kIdStart = 1, kIdChar = 2, kDigit = 4, kBlank = 8 };

struct CharTable {
  uint8_t c[256] = {};
  constexpr CharTable() {
    for (int i = 'a'; i <= 'z'; ++i)
      c[i] = kIdStart | kIdChar;
    for (int i = 'A'; i <= 'Z'; ++i)
      c[i] = kIdStart | kIdChar;
    for (int i : {'_', '$'})
      c[i] = kIdStart | kIdChar;
    for (int i = '0'; i <= '9'; ++i)
      c[i] = kIdChar | kDigit;
    for (int i : {' ', '\t', '\f', '\v', '\r', '\0'})
      c[i] = kBlank;
  }
};
constexpr CharTable kChars;

inline bool is_id_char(char ch) { return kChars.c[static_cast<unsigned char>(ch)] & kIdChar; }
inline bool is_id_start(char ch) { return kChars.c[static_cast<unsigned char>(ch)] & kIdStart; }
inline bool is_digit(char ch) { return kChars.c[static_cast<unsigned char>(ch)] & kDigit; }
inline bool is_blank(char ch) { return kChars.c[static_cast<unsigned char>(ch)] & kBlank; }

} // namespace

Lexer::Lexer(const SourceText &src, const std::string *presumed_name, LexMode &mode,
             SymbolTable &symbols, Diagnostics &diags)
    : cur_(src.begin()), end_(src.end()), line_start_(src.begin()),
      splice_(src.splices.data()), splice_end_(src.splices.data() + src.splices.size()),
      begin_(src.begin()), file_(presumed_name), mode_(mode), symbols_(symbols),
      diags_(diags) {
  splice_pos_ = splice_ < splice_end_ ? begin_ + (*splice_ & ~SourceText::kSpaceSplice)
                                      : end_ + 1;
}

Location Lexer::here(const char *p) const {
  return Location{file_, line_, static_cast<uint32_t>(p - line_start_ + 1)};
}

// Brings the line count up to position p across spliced line breaks.
void Lexer::sync_splices(const char *p) {
  while (splice_pos_ <= p) {
    bool spaced = *splice_ & SourceText::kSpaceSplice;
    if (spaced && !*mode_.skipping)
      diags_.warning(here(splice_pos_), "backslash and newline separated by space");
    ++line_;
    line_start_ = splice_pos_;
    ++splice_;
    splice_pos_ = splice_ < splice_end_ ? begin_ + (*splice_ & ~SourceText::kSpaceSplice)
                                        : end_ + 1;
  }
}

void Lexer::newline(const char *nl) {
  sync_splices(nl);
  ++line_;
  line_start_ = nl + 1;
}

const char *Lexer::skip_block_comment(const char *p) {
  // p is at the "/" of "/*".
  sync_splices(p);
  Location start = here(p);
  p += 2;
  for (;;) {
    char c = *p;
    if (c == '*') {
      if (p[1] == '/')
        return p + 2;
      ++p;
    } else if (c == '\n') {
      if (p + 1 >= end_) {
        diags_.error(start, "unterminated comment");
        return p;
      }
      newline(p);
      ++p;
    } else if (c == '/') {
      if (p[1] == '*' && !*mode_.skipping) {
        sync_splices(p);
        diags_.warning(here(p), "\"/*\" within comment");
      }
      ++p;
    } else {
      ++p;
    }
  }
}

// A string or character constant closed on its line is one token. A quote
// left open is no error in assembler source (an apostrophe in a comment of
// an assembler line): from the quote to the end of the line is one token
// of kind Other, passed through as written, comments and all.
void Lexer::lex_string(Token &t, const char *start, const char *p) {
  // p is just past the opening quote; start at its prefix, if any.
  char term = p[-1];
  for (;;) {
    char c = *p;
    if (c == '\\' && !mode_.angled_headers && p[1] != '\n') {
      p += 2;
    } else if (c == term) {
      ++p;
      t.kind = term == '"' ? Tok::String : Tok::Char;
      break;
    } else if (c == '\n') {
      t.kind = Tok::Other;
      break;
    } else {
      ++p;
    }
  }
  t.text = start;
  t.len = static_cast<uint32_t>(p - start);
  cur_ = p;
}

void Lexer::skip_line() {
  while (*cur_ != '\n') {
    if (cur_[0] == '/' && cur_[1] == '*') {
      cur_ = skip_block_comment(cur_);
      continue;
    }
    ++cur_;
  }
}

Token Lexer::lex() {
  Token t;
  uint8_t flags = 0;
  const char *p = cur_;
  for (;;) {
    char c = *p;
    if (is_blank(c)) {
      flags |= kPrevWhite;
      ++p;
    } else if (c == '/' && p[1] == '*') {
      p = skip_block_comment(p);
      flags |= kPrevWhite;
    } else if (c == '/' && p[1] == '/') {
      p += 2;
      while (*p != '\n')
        ++p;
      flags |= kPrevWhite;
    } else if (c == '\n') {
      if (mode_.in_directive || p + 1 >= end_) {
        cur_ = p;
        sync_splices(p);
        t.kind = Tok::Eof;
        t.line = line_;
        t.col = static_cast<uint32_t>(p - line_start_ + 1);
        t.flags = at_bol_ ? kBol : 0;
        return t;
      }
      newline(p);
      ++p;
      at_bol_ = true;
      flags = mode_.args_newline_white ? kPrevWhite : 0;
    } else {
      break;
    }
  }
  sync_splices(p);
  if (at_bol_) {
    flags |= kBol;
    at_bol_ = false;
  }
  t.flags = flags;
  t.line = line_;
  t.col = static_cast<uint32_t>(p - line_start_ + 1);
  const char *start = p;
  char c = *p++;
  Tok k;
  switch (c) {
  case 'L':
    if (*p == '"' || *p == '\'') {
      ++p;
      lex_string(t, start, p);
      return t;
    }
    [[fallthrough]];
  default:
    if (is_id_start(c)) {
      while (is_id_char(*p))
        ++p;
      Symbol *sym = symbols_.intern(std::string_view(start, static_cast<size_t>(p - start)));
      if (sym->poisoned && !*mode_.skipping && !mode_.poisoned_ok)
        diags_.error(Location{file_, t.line, t.col},
                     "attempt to use poisoned \"" + std::string(sym->name) + "\"");
      t.kind = Tok::Name;
      t.sym = sym;
      t.text = sym->name.data();
      t.len = static_cast<uint32_t>(sym->name.size());
      cur_ = p;
      return t;
    }
    if (is_digit(c)) {
    number:
      for (;;) {
        char d = *p;
        if (is_id_char(d) || d == '.') {
          ++p;
        } else if ((d == '+' || d == '-') &&
                   (p[-1] == 'e' || p[-1] == 'E' || p[-1] == 'p' || p[-1] == 'P')) {
          ++p;
        } else {
          break;
        }
      }
      t.kind = Tok::Number;
      t.text = start;
      t.len = static_cast<uint32_t>(p - start);
      cur_ = p;
      return t;
    }
    k = Tok::Other;
    break;
  case '"':
  case '\'':
    lex_string(t, start, p);
    return t;
  case '<':
    if (mode_.angled_headers) {
      const char *q = p;
      while (*q != '>' && *q != '\n')
        ++q;
      if (*q == '>') {
        p = q + 1;
        k = Tok::HeaderName;
        break;
      }
    }
    if (*p == '<') {
      ++p;
      k = Tok::LShift;
      if (*p == '=') {
        ++p;
        k = Tok::LShiftEq;
      }
    } else if (*p == '=') {
      ++p;
      k = Tok::LessEq;
    } else {
      k = Tok::Less;
    }
    break;
  case '>':
    if (*p == '>') {
      ++p;
      k = Tok::RShift;
      if (*p == '=') {
        ++p;
        k = Tok::RShiftEq;
      }
    } else if (*p == '=') {
      ++p;
      k = Tok::GreaterEq;
    } else {
      k = Tok::Greater;
    }
    break;
  case '.':
    if (is_digit(*p))
      goto number;
    if (p[0] == '.' && p[1] == '.') {
      p += 2;
      k = Tok::Ellipsis;
    } else {
      k = Tok::Dot;
    }
    break;
  case '+':
    k = *p == '+' ? (++p, Tok::PlusPlus) : *p == '=' ? (++p, Tok::PlusEq) : Tok::Plus;
    break;
  case '-':
    k = *p == '-'   ? (++p, Tok::MinusMinus)
        : *p == '=' ? (++p, Tok::MinusEq)
        : *p == '>' ? (++p, Tok::Deref)
                    : Tok::Minus;
    break;
  case '&':
    k = *p == '&' ? (++p, Tok::AndAnd) : *p == '=' ? (++p, Tok::AndEq) : Tok::And;
    break;
  case '|':
    k = *p == '|' ? (++p, Tok::OrOr) : *p == '=' ? (++p, Tok::OrEq) : Tok::Or;
    break;
  case '*': k = *p == '=' ? (++p, Tok::MultEq) : Tok::Mult; break;
  case '/': k = *p == '=' ? (++p, Tok::DivEq) : Tok::Div; break;
  case '%': k = *p == '=' ? (++p, Tok::ModEq) : Tok::Mod; break;
  case '^': k = *p == '=' ? (++p, Tok::XorEq) : Tok::Xor; break;
  case '=': k = *p == '=' ? (++p, Tok::EqEq) : Tok::Eq; break;
  case '!': k = *p == '=' ? (++p, Tok::NotEq) : Tok::Not; break;
  case '#': k = *p == '#' ? (++p, Tok::Paste) : Tok::Hash; break;
  case '~': k = Tok::Compl; break;
  case '?': k = Tok::Query; break;
  case ':': k = Tok::Colon; break;
  case ',': k = Tok::Comma; break;
  case '(': k = Tok::OpenParen; break;
  case ')': k = Tok::CloseParen; break;
  case '[': k = Tok::OpenSquare; break;
  case ']': k = Tok::CloseSquare; break;
  case '{': k = Tok::OpenBrace; break;
  case '}': k = Tok::CloseBrace; break;
  case ';': k = Tok::Semicolon; break;
  }
  t.kind = k;
  t.text = start;
  t.len = static_cast<uint32_t>(p - start);
  cur_ = p;
  return t;
}

} // namespace vpp
