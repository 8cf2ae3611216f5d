// Script text gathered line by line (ldscript_text.h).
#include "ldscript_text.h"

#include <cstring>

namespace ldscript {

void Line::flush() {
  fwrite_unlocked(text, 1, used, out);
  used = 0;
}

Line &Line::put(std::string_view piece) {
  if (piece.size() > sizeof text) {
    flush();
    fwrite_unlocked(piece.data(), 1, piece.size(), out);
    return *this;
  }
  make_room(piece.size());
  std::memcpy(text + used, piece.data(), piece.size());
  used += piece.size();
  return *this;
}

Line &Line::put_escaped(std::string_view name) {
  for (char c : name) {
    make_room(2);
    if (needs_escape(c))
      text[used++] = '\\';
    text[used++] = c;
  }
  return *this;
}

Line &Line::put_hex(uint64_t value, int digits) {
  char hex[16];
  size_t n = 0;
  do {
    hex[sizeof hex - 1 - n] = "0123456789abcdef"[value & 0xf];
    ++n;
    value >>= 4;
  } while (value != 0);
  for (int pad = digits - static_cast<int>(n); pad > 0; --pad) {
    make_room(1);
    text[used++] = '0';
  }
  return put(std::string_view(hex + sizeof hex - n, n));
}

} // namespace ldscript
