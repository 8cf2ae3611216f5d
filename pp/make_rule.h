#ifndef VLINK_PP_MAKE_RULE_H
#define VLINK_PP_MAKE_RULE_H

// The one-line make rule of the dependency file. Every name is quoted so
// that GNU make reads it back as the same file: a name is never split,
// never globbed, never taken for a pattern, a comment, a variable or a
// recipe. Names make has no quoting for are refused instead.

#include <string>
#include <vector>

namespace vpp {

enum class MakeWord { Target, Prerequisite };

// The name as written into the rule.
std::string make_quote(const std::string &name, MakeWord word);

// Why make could not read `name` back as one file, as the end of a
// message ("make cannot read a name with a line feed"); empty when it can.
std::string make_unwritable(const std::string &name, MakeWord word);

// "T1 T2: D1 D2\n", every name quoted.
std::string make_rule(const std::vector<std::string> &targets,
                      const std::vector<std::string> &prerequisites);

} // namespace vpp

#endif
