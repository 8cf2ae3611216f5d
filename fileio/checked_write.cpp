#include "checked_write.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace fileio {

int close_checked(FILE *f) {
  int error = 0;
  if (fflush(f) != 0)
    error = errno ? errno : EIO;
  if (!error && ferror(f))
    error = EIO;
  errno = 0;
  if (fclose(f) != 0 && !error)
    error = errno ? errno : EIO;
  return error;
}

int write_file(const std::string &path, const std::string &bytes, bool &opened) {
  errno = 0;
  FILE *f = fopen(path.c_str(), "w");
  opened = f != nullptr;
  if (!f)
    return errno ? errno : EIO;
  int error = 0;
  if (!bytes.empty() && fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
    error = errno ? errno : EIO;
  int closed = close_checked(f);
  if (!error)
    error = closed;
  if (error)
    remove_failed_output(path);
  return error;
}

void remove_failed_output(const std::string &path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    unlink(path.c_str());
}

} // namespace fileio
