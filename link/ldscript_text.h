#ifndef VLINK_LINK_LDSCRIPT_TEXT_H
#define VLINK_LINK_LDSCRIPT_TEXT_H

// Lines of the text of a script for vld, put together without a format.
// A link writes a line or more per input section into each of its scripts;
// formatting every one with fprintf cost a tenth of the driver's own time,
// most of it in parsing the format, and handing the stream each piece on
// its own cost much of the rest. A Line gathers its pieces in a buffer of
// its own and gives the stream the whole line in one call. The lines that
// are written once per script keep fprintf.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace ldscript {

// The characters a name in an input-section description escapes with a
// backslash, so that vld takes them literally: * ? [ ] and backslash.
inline bool needs_escape(char c) {
  return c == '*' || c == '?' || c == '[' || c == ']' || c == '\\';
}

class Line {
public:
  explicit Line(FILE *out) : out(out) {}
  // Writes what is gathered.
  ~Line() { flush(); }
  Line(const Line &) = delete;
  Line &operator=(const Line &) = delete;

  Line &put(std::string_view text);
  // `name` with a backslash before each character that needs one.
  Line &put_escaped(std::string_view name);
  // `value` in lower-case hexadecimal, at least `digits` digits ("%0*llx").
  Line &put_hex(uint64_t value, int digits);

private:
  // Makes room for `n` more characters (at most the buffer's size).
  void make_room(size_t n) {
    if (used + n > sizeof text)
      flush();
  }
  void flush();

  FILE *out;
  size_t used = 0;
  char text[256];
};

} // namespace ldscript

#endif
