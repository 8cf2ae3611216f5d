// File names as string literals (file_name_literal.h).
#include "file_name_literal.h"

namespace vpp {

std::string unquote_file_name(std::string_view literal) {
  if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"')
    return std::string(literal);
  std::string name;
  for (size_t i = 1; i + 1 < literal.size(); ++i) {
    // A backslash just before the closing quote stays itself.
    if (literal[i] == '\\' && i + 2 < literal.size())
      ++i;
    name += literal[i];
  }
  return name;
}

} // namespace vpp
