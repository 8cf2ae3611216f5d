#include "stringify.h"

#include <string>

namespace vpp {

Token stringify_tokens(const Token *tokens, size_t n, TextArena &arena,
                       bool &dropped_backslash) {
  std::string s = "\"";
  PaddingRun padding;
  int backslashes = 0;
  for (size_t i = 0; i < n; ++i) {
    const Token &t = tokens[i];
    if (t.kind == Tok::Padding) {
      padding.add(t);
      continue;
    }
    if (s.size() > 1 && padding.blank_before((t.flags & kPrevWhite) != 0))
      s += ' ';
    padding.clear();
    if (t.kind == Tok::String || t.kind == Tok::Char) {
      for (char c : t.spelling()) {
        if (c == '\\' || c == '"')
          s += '\\';
        s += c;
      }
    } else {
      s += t.spelling();
    }
    if (t.kind == Tok::Other && t.len && t.text[0] == '\\')
      ++backslashes;
    else
      backslashes = 0;
  }
  if (backslashes & 1) {
    dropped_backslash = true;
    s.pop_back();
  }
  s += '"';
  Token r;
  r.kind = Tok::String;
  r.text = arena.save(s);
  r.len = static_cast<uint32_t>(s.size());
  r.flags = kFromMacro;
  return r;
}

} // namespace vpp
