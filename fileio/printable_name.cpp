#include "printable_name.h"

#include <cstdio>

namespace fileio {

std::string printable_name(const std::string &name) {
  std::string shown;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) {
      char hex[5];
      snprintf(hex, sizeof hex, "\\x%02x", c);
      shown += hex;
    } else {
      shown += ch;
    }
  }
  return shown;
}

} // namespace fileio
