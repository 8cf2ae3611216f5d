#ifndef VLINK_TOOLS_VPLAN_NEAREST_NAME_H
#define VLINK_TOOLS_VPLAN_NEAREST_NAME_H

// "Did you mean": the declared name nearest to a misspelt one.

#include <cstddef>
#include <string>
#include <vector>

namespace vplan {

// Edits (insert, delete, replace a character, swap two adjacent ones) that
// turn `a` into `b`, letter case ignored.
size_t edit_distance(const std::string &a, const std::string &b);

// The candidate nearest to `name`, when it is near enough to be a likely
// misspelling: at most one edit for every three characters of `name` (at
// least one), and not `name` itself. Ties go to the candidate that also
// matches in letter case, then to the first. Empty when none is near.
std::string nearest_name(const std::string &name, const std::vector<std::string> &candidates);

} // namespace vplan

#endif
