#ifndef VLINK_FILEIO_SAME_FILE_H
#define VLINK_FILEIO_SAME_FILE_H

#include <optional>
#include <string>
#include <sys/types.h>

namespace fileio {

// What makes a file the same file whatever path names it: its device and
// inode, so that another spelling, a symbolic link or a hard link is found
// as well.
struct FileIdentity {
  dev_t device;
  ino_t inode;
  bool operator==(const FileIdentity &) const = default;
};

// The identity of the file at `path`; nothing when the path cannot be
// examined.
std::optional<FileIdentity> identify(const std::string &path);

// Both paths exist and name the same file. A path that cannot be examined
// is never the same as anything.
bool same_file(const std::string &a, const std::string &b);

// The same for two identities found before: each path is examined once
// however many others it is compared with.
bool same_file(const std::optional<FileIdentity> &a, const std::optional<FileIdentity> &b);

} // namespace fileio

#endif
