#include "output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vmap {

namespace {

bool write_all(int fd, const std::string &text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += size_t(n);
  }
  return true;
}

} // namespace

bool write_output(const std::string &path, const std::string &text, std::string &error) {
  auto fail = [&](const char *what) {
    error = "vmap: " + path + ": " + what + ": " + std::strerror(errno);
    return false;
  };
  if (path == "-") {
    std::fflush(stdout);
    if (!write_all(1, text))
      return fail("cannot write");
    return true;
  }
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return fail("cannot write");
    }
    // A device or pipe: written into, never renamed over.
    int fd = ::open(path.c_str(), O_WRONLY);
    if (fd < 0)
      return fail("cannot open");
    bool ok = write_all(fd, text);
    int saved = errno;
    ::close(fd);
    errno = saved;
    return ok ? true : fail("cannot write");
  }
  std::string temp = path + ".tmpXXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0)
    return fail("cannot create a temporary file beside it");
  bool ok = write_all(fd, text) && ::fsync(fd) == 0;
  int saved = errno;
  ok = ::close(fd) == 0 && ok;
  if (ok)
    ::chmod(temp.c_str(), 0644 & ~[] { mode_t m = umask(0); umask(m); return m; }());
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    saved = ok ? errno : saved;
    ::unlink(temp.c_str());
    errno = saved;
    return fail("cannot write");
  }
  return true;
}

bool same_file(const std::string &a, const std::string &b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

} // namespace vmap
