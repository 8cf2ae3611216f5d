#include "paste.h"

#include "lexer.h"
#include "source.h"

#include <string>

namespace vpp {

bool paste_tokens(Token &lhs, const Token &rhs, SymbolTable &symbols, TextArena &arena,
                  Diagnostics &diags, const std::string *file) {
  uint8_t keep = static_cast<uint8_t>((lhs.flags & kPrevWhite) | kFromMacro);
  std::string_view r = rhs.kind == Tok::Padding ? std::string_view() : rhs.spelling();
  std::string_view l = lhs.kind == Tok::Padding ? std::string_view() : lhs.spelling();
  // Fast paths: a name grows by a name or by a number of identifier
  // characters, a number by a name or a number. A name and a number such as
  // ".5" or "1e+3" are no single token: they go through the lexer below.
  if (lhs.kind == Tok::Name &&
      (rhs.kind == Tok::Name || (rhs.kind == Tok::Number && spelled_as_identifier_chars(rhs)))) {
    std::string joined;
    joined.reserve(l.size() + r.size());
    joined.append(l).append(r);
    Symbol *sym = symbols.intern(joined);
    lhs.kind = Tok::Name;
    lhs.sym = sym;
    lhs.text = sym->name.data();
    lhs.len = static_cast<uint32_t>(sym->name.size());
    lhs.flags = keep;
    return true;
  }
  if (lhs.kind == Tok::Number && (rhs.kind == Tok::Name || rhs.kind == Tok::Number)) {
    std::string joined;
    joined.append(l).append(r);
    lhs.text = arena.save(joined);
    lhs.len = static_cast<uint32_t>(joined.size());
    lhs.flags = keep;
    return true;
  }
  std::string buf;
  buf.append(l);
  if (lhs.kind == Tok::Div && rhs.kind != Tok::Eq)
    buf += ' ';
  buf.append(r);
  SourceText text = prepare_source(buf);
  LexMode mode;
  mode.in_directive = true;
  Lexer lexer(text, file, mode, symbols, diags);
  Token t = lexer.lex();
  Token after = lexer.lex();
  if (t.kind == Tok::Eof || after.kind != Tok::Eof) {
    lhs.flags &= static_cast<uint8_t>(~kPasteLeft);
    return false;
  }
  if (t.kind != Tok::Name)
    t.text = arena.save(t.spelling());
  t.flags = keep;
  t.line = lhs.line;
  t.col = lhs.col;
  lhs = t;
  return true;
}

} // namespace vpp
