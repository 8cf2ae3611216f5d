#include "macro.h"

namespace vpp {

bool same_definition(const Macro &a, const Macro &b) {
  if (a.funlike != b.funlike || a.variadic != b.variadic || a.builtin != b.builtin ||
      a.params != b.params || a.body.size() != b.body.size())
    return false;
  constexpr uint8_t kCompared = kPrevWhite | kPasteLeft | kStringify;
  for (size_t i = 0; i < a.body.size(); ++i) {
    const Token &x = a.body[i];
    const Token &y = b.body[i];
    if (x.kind != y.kind || (x.flags & kCompared) != (y.flags & kCompared))
      return false;
    if (x.kind == Tok::MacroArg ? x.arg != y.arg : x.spelling() != y.spelling())
      return false;
  }
  return true;
}

} // namespace vpp
