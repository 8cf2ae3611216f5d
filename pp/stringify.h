#ifndef VLINK_PP_STRINGIFY_H
#define VLINK_PP_STRINGIFY_H

// "#" of a macro parameter: a run of tokens spelled as one string literal.
// Tokens are separated by one blank where white space (or padding that
// says so) came between them; the quotes and backslashes of string and
// character literals are escaped.

#include "symbols.h"
#include "token.h"

#include <cstddef>

namespace vpp {

// The literal for tokens[0..n), its text saved in `arena`. An odd
// backslash at the end would escape the closing quote, so it is dropped and
// `dropped_backslash` set, for the caller to warn.
Token stringify_tokens(const Token *tokens, size_t n, TextArena &arena, bool &dropped_backslash);

} // namespace vpp

#endif
