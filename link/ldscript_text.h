#ifndef VLINK_LINK_LDSCRIPT_TEXT_H
#define VLINK_LINK_LDSCRIPT_TEXT_H

// Pieces of the text of a script for vld, put straight into the stream's
// buffer. A link writes a line or more per input section into each of its
// scripts; formatting every one of them with fprintf cost a tenth of the
// driver's own time, most of it in parsing the format. The lines that are
// written once per script keep fprintf.

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace ldscript {

inline void put(FILE *out, std::string_view text) {
  fwrite_unlocked(text.data(), 1, text.size(), out);
}

// The characters a name in an input-section description escapes with a
// backslash, so that vld takes them literally: * ? [ ] and backslash.
inline bool needs_escape(char c) {
  return c == '*' || c == '?' || c == '[' || c == ']' || c == '\\';
}

// `name` with a backslash before each character that needs one.
void put_escaped(FILE *out, std::string_view name);

// `value` in lower-case hexadecimal, at least `digits` digits ("%0*llx").
void put_hex(FILE *out, uint64_t value, int digits);

} // namespace ldscript

#endif
