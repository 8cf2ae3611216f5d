#include "same_file.h"

#include <sys/stat.h>

namespace fileio {

std::optional<FileIdentity> identify(const std::string &path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

bool same_file(const std::optional<FileIdentity> &a, const std::optional<FileIdentity> &b) {
  return a && b && *a == *b;
}

bool same_file(const std::string &a, const std::string &b) {
  const std::optional<FileIdentity> first = identify(a);
  return first && same_file(first, identify(b));
}

} // namespace fileio
