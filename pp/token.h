#ifndef VLINK_PP_TOKEN_H
#define VLINK_PP_TOKEN_H

// Preprocessing tokens as the engine passes them around: 32 bytes each,
// spelling by pointer (into a source buffer, a macro definition or the
// engine's text arena), location as line and column of the source file.

#include <cstdint>
#include <string_view>

namespace vpp {

struct Symbol;

// The operators that can take a following "=" to form a longer operator come
// first, up to LShift, so one comparison tells them apart.
enum class Tok : uint8_t {
  Eq, Not, Greater, Less, Plus, Minus, Mult, Div, Mod, And, Or, Xor, RShift, LShift,
  Compl, AndAnd, OrOr, Query, Colon, Comma, OpenParen, CloseParen,
  EqEq, NotEq, GreaterEq, LessEq, PlusEq, MinusEq, MultEq, DivEq, ModEq, AndEq,
  OrEq, XorEq, RShiftEq, LShiftEq,
  Hash, Paste, OpenSquare, CloseSquare, OpenBrace, CloseBrace, Semicolon, Ellipsis,
  PlusPlus, MinusMinus, Deref, Dot,
  Name,       // identifier (may hold "$")
  Number,     // pp-number
  String,     // "..." or L"..."
  Char,       // '...' or L'...', closed on its line
  HeaderName, // <...> in an include directive
  Other,      // any other single character, or a quote left open: the rest of its line
  MacroArg,   // parameter reference inside a macro body
  Padding,    // spacing hint between expansions; never printed
  Eof         // end of a line in a directive, of an argument or of a file
};

constexpr Tok kLastEqOperator = Tok::LShift;

enum TokFlag : uint8_t {
  kPrevWhite = 1,  // white space (or a comment) before the token
  kBol = 2,        // first token of a source line
  kNoExpand = 4,   // a macro name that must not be expanded again
  kPasteLeft = 8,  // the left operand of "##"
  kStringify = 16, // "#" applied to this parameter
  kFromMacro = 32, // comes from a macro body, not from a source line
  kPadSource = 64, // Padding: has a source token (whose white space it carries in kPrevWhite)
};

struct Token {
  const char *text = "";
  union {
    Symbol *sym;  // Name
    uint32_t arg; // MacroArg: parameter index
  };
  uint32_t len = 0;
  uint32_t line = 0;
  uint32_t col = 0;
  Tok kind = Tok::Eof;
  uint8_t flags = 0;

  Token() : sym(nullptr) {}
  std::string_view spelling() const { return {text, len}; }
  bool is(Tok k) const { return kind == k; }
};

static_assert(sizeof(Token) <= 32, "keep tokens small");

// Spelling of an operator kind ("+=", "##", ...).
std::string_view operator_spelling(Tok kind);

// True when the spelling is made only of letters, digits, "_" and "$": such
// a number joins a name written just before it into one name; one with a
// "." or a sign lexes apart from it.
bool spelled_as_identifier_chars(const Token &t);

// True when printing `b` right after `a` could make them lex as something
// else, so a blank must separate them.
bool tokens_would_paste(const Token &a, const Token &b);

// Reads a run of padding tokens for the token after it: whether a blank goes
// before that token, by the rule explained at the top of expander.cpp. The
// output writer and stringify both read paddings through it.
class PaddingRun {
public:
  void add(const Token &padding) {
    if (said_ == Said::Nothing || (said_ == Said::NoBlank && !(padding.flags & kPadSource)))
      said_ = !(padding.flags & kPadSource) ? Said::Nothing
              : (padding.flags & kPrevWhite) ? Said::Blank
                                             : Said::NoBlank;
  }
  // `own_white`: the next token's own white space.
  bool blank_before(bool own_white) const {
    return said_ == Said::Nothing ? own_white : said_ == Said::Blank;
  }
  void clear() { said_ = Said::Nothing; }

private:
  enum class Said : uint8_t { Nothing, Blank, NoBlank } said_ = Said::Nothing;
};

} // namespace vpp

#endif
