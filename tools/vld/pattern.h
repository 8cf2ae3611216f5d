#ifndef VLD_PATTERN_H
#define VLD_PATTERN_H

#include "script_model.h"

#include <string>
#include <string_view>

// Wildcard patterns of input-section descriptions: "*", "?" and "[...]"
// (with "!" or "^" for a negated set and "a-z" ranges). A backslash makes the
// next character literal, also inside a section name, so "code\?main"
// matches only the name "code?main".

namespace vld {

Pattern make_pattern(std::string text);
bool pattern_matches(std::string_view pattern, std::string_view name);
inline bool pattern_matches(const Pattern &p, std::string_view name) {
  return p.wild ? pattern_matches(p.text, name) : p.literal == name;
}

} // namespace vld

#endif
