#include "make_rule.h"

#include <cstring>

namespace vpp {

namespace {

// Characters make reads as syntax that a backslash makes literal: word
// separators, the comment sign, the rule colon and the wildcards. A "%"
// makes a target a pattern, and "|" starts the order-only prerequisites;
// each is an ordinary character on the other side of the colon, where make
// would keep a backslash written before it.
bool needs_backslash(char c, MakeWord word) {
  if (c == '%')
    return word == MakeWord::Target;
  if (c == '|')
    return word == MakeWord::Prerequisite;
  return c != '\0' && std::strchr(" \t#:*?[]", c) != nullptr;
}

} // namespace

std::string make_quote(const std::string &name, MakeWord word) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '$') {
      out += "$$";
      continue;
    }
    if (needs_backslash(c, word)) {
      // Make halves the backslashes before a quoted character: double the
      // name's own so they stay.
      for (size_t j = i; j > 0 && name[j - 1] == '\\'; --j)
        out += '\\';
      out += '\\';
    }
    out += c;
  }
  return out;
}

std::string make_unwritable(const std::string &name, MakeWord word) {
  // No quoting exists for these: a line end ends the rule (and what
  // follows would be read as make's own text), a semicolon starts a recipe,
  // an equals sign makes the line a variable assignment; make reads a
  // quoted tab in a target as a blank.
  for (char c : name) {
    if (c == '\t' && word == MakeWord::Target)
      return "make cannot read a target with a tab";
    if (c == '\n')
      return "make cannot read a name with a line feed";
    if (c == '\r')
      return "make cannot read a name with a carriage return";
    if (c == ';')
      return "make cannot read a name with ';'";
    if (c == '=')
      return "make cannot read a name with '='";
  }
  // A backslash at the end would join the next name or line; "~" in front
  // is a home directory; "lib(member)" is an archive member; a target
  // ending in "&" makes "&:", the grouped-target separator.
  if (!name.empty() && name.back() == '\\')
    return "make cannot read a name that ends in a backslash";
  if (!name.empty() && name.front() == '~')
    return "make would read it as a home directory";
  if (word == MakeWord::Target && !name.empty() && name.back() == '&')
    return "make would read it as a grouped target";
  const size_t open = name.find('(');
  if (open != std::string::npos && open > 0 && name.back() == ')')
    return "make would read it as an archive member";
  return std::string();
}

std::string make_rule(const std::vector<std::string> &targets,
                      const std::vector<std::string> &prerequisites) {
  std::string line;
  for (size_t i = 0; i < targets.size(); ++i) {
    if (i)
      line += ' ';
    line += make_quote(targets[i], MakeWord::Target);
  }
  line += ": ";
  for (size_t i = 0; i < prerequisites.size(); ++i) {
    if (i)
      line += ' ';
    line += make_quote(prerequisites[i], MakeWord::Prerequisite);
  }
  line += '\n';
  return line;
}

} // namespace vpp
