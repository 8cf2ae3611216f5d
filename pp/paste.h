#ifndef VLINK_PP_PASTE_H
#define VLINK_PP_PASTE_H

// "##": two tokens joined into one. The spellings are put side by side and
// lexed again; the paste holds when they make exactly one token. Names and
// numbers growing by names or numbers, by far the most frequent pastes,
// are joined without the lexer.

#include "diagnostics.h"
#include "symbols.h"
#include "token.h"

#include <string>

namespace vpp {

// Pastes `rhs` onto `lhs`. False, with `lhs` unchanged but for its "##"
// flag, when the spellings do not form a single token. New names are
// interned in `symbols`, new spellings saved in `arena`; what the lexer
// finds to say about the joined text names `file`.
bool paste_tokens(Token &lhs, const Token &rhs, SymbolTable &symbols, TextArena &arena,
                  Diagnostics &diags, const std::string *file);

} // namespace vpp

#endif
