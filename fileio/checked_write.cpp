#include "checked_write.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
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

int write_file_with(const std::string &path, bool &opened,
                    const std::function<int(FILE *)> &emit) {
  errno = 0;
  FILE *f = fopen(path.c_str(), "w");
  opened = f != nullptr;
  if (!f)
    return errno ? errno : EIO;
  int error = emit(f);
  int closed = close_checked(f);
  if (!error)
    error = closed;
  if (error)
    remove_failed_output(path);
  return error;
}

int write_file(const std::string &path, const std::string &bytes, bool &opened) {
  return write_file_with(path, opened, [&](FILE *f) {
    if (!bytes.empty() && fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
      return errno ? errno : EIO;
    return 0;
  });
}

int copy_stream(FILE *from, FILE *to) {
  errno = 0;
  if (fseek(from, 0, SEEK_SET) != 0)
    return errno ? errno : EIO;
  char buffer[1 << 16];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, from)) > 0)
    if (fwrite(buffer, 1, n, to) != n)
      return errno ? errno : EIO;
  if (ferror(from))
    return errno ? errno : EIO;
  return 0;
}

FILE *open_spool() {
  const char *dir = getenv("TMPDIR");
  if (!dir || !*dir)
    dir = "/tmp";
  int fd = open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) {
    if (FILE *f = fdopen(fd, "w+"))
      return f;
    close(fd);
  }
  // A file system without unnamed files: the C library's own, unlinked at
  // once.
  return tmpfile();
}

void remove_failed_output(const std::string &path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    unlink(path.c_str());
}

} // namespace fileio
