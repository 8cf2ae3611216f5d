#ifndef VLINK_FILEIO_SAME_FILE_H
#define VLINK_FILEIO_SAME_FILE_H

#include <string>

namespace fileio {

// Both paths exist and name the same file: the same device and inode, so
// another spelling, a symbolic link or a hard link is found as well. A path
// that cannot be examined is never the same as anything.
bool same_file(const std::string &a, const std::string &b);

} // namespace fileio

#endif
