// Pieces of script text written without a format (ldscript_text.h).
#include "ldscript_text.h"

namespace ldscript {

void put_escaped(FILE *out, std::string_view name) {
  size_t start = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    if (!needs_escape(name[i]))
      continue;
    fwrite_unlocked(name.data() + start, 1, i - start, out);
    putc_unlocked('\\', out);
    start = i;
  }
  fwrite_unlocked(name.data() + start, 1, name.size() - start, out);
}

void put_hex(FILE *out, uint64_t value, int digits) {
  char text[16];
  size_t n = 0;
  do {
    text[sizeof text - 1 - n] = "0123456789abcdef"[value & 0xf];
    ++n;
    value >>= 4;
  } while (value != 0);
  for (int pad = digits - static_cast<int>(n); pad > 0; --pad)
    putc_unlocked('0', out);
  fwrite_unlocked(text + sizeof text - n, 1, n, out);
}

} // namespace ldscript
