// Reading a number of the link-script text (linkscript_number.h).
#include "linkscript_number.h"

#include "warn.h"

#include <cerrno>
#include <cstdlib>

uint32_t parse_number(const std::string &text) {
  const char *begin = text.c_str();
  char *end = nullptr;
  errno = 0;
  unsigned long value = strtoul(begin, &end, 0);
  bool overflow = errno == ERANGE;
  if (value > 0xFFFFFFFFul) {
    value = 0xFFFFFFFFul;
    overflow = true;
  }
  if (end != begin + text.size())
    error("Invalid number: %s.", begin);
  else if (overflow)
    error("Number out of range: %s.", begin);
  return static_cast<uint32_t>(value);
}
