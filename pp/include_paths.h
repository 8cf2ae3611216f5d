#ifndef VLINK_PP_INCLUDE_PATHS_H
#define VLINK_PP_INCLUDE_PATHS_H

// Path helpers of #include: joining a search directory and a name, and the
// unportable-path check that compares a written name with the spelling the
// file system stores.

#include <string>
#include <string_view>

namespace vpp {

// "dir" + "/" + name; an empty dir means the name as it is.
std::string join_path(std::string_view dir, std::string_view name);

// The spelling under which the file system stores `name` below `dir`: each
// component is matched against its directory's entries, exactly or else
// ignoring letter case. Components that cannot be read stay as written.
std::string stored_spelling(std::string_view dir, std::string_view name);

// True when the written name would not port: it holds a backslash, or one of
// its letters differs from the stored spelling's letter at the same distance
// from the end (compared up to the start of the shorter name).
bool unportable_spelling(std::string_view written, std::string_view stored);

} // namespace vpp

#endif
