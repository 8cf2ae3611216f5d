#ifndef VLINK_PP_MACRO_H
#define VLINK_PP_MACRO_H

// A macro definition and the arguments of one invocation.

#include "symbols.h"
#include "token.h"

#include <string>
#include <vector>

namespace vpp {

struct Macro {
  std::vector<Token> body;      // parameters appear as MacroArg tokens
  std::vector<Symbol *> params; // the last is __VA_ARGS__ or the named variadic one
  bool funlike = false;
  bool variadic = false;
  Builtin builtin = Builtin::None;
  std::string file; // where it was defined, for the redefinition note
  uint32_t line = 0;
};

// True when two definitions are the same in the sense of the redefinition
// rule: same kind, parameters and replacement list, white space included.
bool same_definition(const Macro &a, const Macro &b);

struct MacroArgument {
  std::vector<Token> raw;      // as collected, followed by an Eof sentinel
  std::vector<Token> expanded; // fully macro-expanded, once needed
  Token stringified;
  bool present = true; // false: a variadic argument left out altogether
  bool has_expanded = false;
  bool has_stringified = false;
  size_t count() const { return raw.empty() ? 0 : raw.size() - 1; }
};

} // namespace vpp

#endif
