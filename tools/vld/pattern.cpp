#include "pattern.h"

namespace vld {

Pattern make_pattern(std::string text) {
  Pattern p;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      p.literal += text[++i];
    } else {
      if (c == '*' || c == '?' || c == '[')
        p.wild = true;
      p.literal += c;
    }
  }
  p.text = std::move(text);
  return p;
}

namespace {

// Matches the set starting after "[" at pattern[*pi]; advances *pi past "]".
// A set without its closing bracket matches a literal "[".
bool match_set(std::string_view pattern, size_t &pi, char c, bool &valid) {
  size_t i = pi;
  bool negate = false;
  if (i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^')) {
    negate = true;
    ++i;
  }
  bool found = false;
  bool first = true;
  while (i < pattern.size() && (pattern[i] != ']' || first)) {
    first = false;
    char lo = pattern[i];
    if (lo == '\\' && i + 1 < pattern.size())
      lo = pattern[++i];
    ++i;
    char hi = lo;
    if (i + 1 < pattern.size() && pattern[i] == '-' && pattern[i + 1] != ']') {
      hi = pattern[i + 1];
      if (hi == '\\' && i + 2 < pattern.size()) {
        hi = pattern[i + 2];
        ++i;
      }
      i += 2;
    }
    if (static_cast<unsigned char>(c) >= static_cast<unsigned char>(lo) &&
        static_cast<unsigned char>(c) <= static_cast<unsigned char>(hi))
      found = true;
  }
  if (i >= pattern.size()) {
    valid = false;
    return c == '[';
  }
  valid = true;
  pi = i + 1;
  return found != negate;
}

} // namespace

bool pattern_matches(std::string_view pattern, std::string_view name) {
  // Greedy matching with one backtracking point per "*": linear in practice
  // and never exponential.
  size_t pi = 0, ni = 0;
  size_t star_pi = std::string_view::npos, star_ni = 0;
  while (ni < name.size()) {
    if (pi < pattern.size()) {
      char pc = pattern[pi];
      if (pc == '*') {
        star_pi = ++pi;
        star_ni = ni;
        continue;
      }
      if (pc == '?') {
        ++pi;
        ++ni;
        continue;
      }
      if (pc == '[') {
        size_t next = pi + 1;
        bool valid = true;
        if (match_set(pattern, next, name[ni], valid)) {
          pi = valid ? next : pi + 1;
          ++ni;
          continue;
        }
      } else {
        char lit = pc;
        size_t step = 1;
        if (pc == '\\' && pi + 1 < pattern.size()) {
          lit = pattern[pi + 1];
          step = 2;
        }
        if (lit == name[ni]) {
          pi += step;
          ++ni;
          continue;
        }
      }
    }
    if (star_pi == std::string_view::npos)
      return false;
    pi = star_pi;
    ni = ++star_ni;
  }
  while (pi < pattern.size() && pattern[pi] == '*')
    ++pi;
  return pi == pattern.size();
}

} // namespace vld
