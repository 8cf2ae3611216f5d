#include "output_file.h"

#include "messages.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vld {

namespace {

// The temporary file being written, removed by the exit and signal
// handlers. A fixed buffer, because a signal handler may only read it.
char pending[4096];
volatile sig_atomic_t have_pending = 0;

void remove_pending() {
  if (have_pending) {
    unlink(pending);
    have_pending = 0;
  }
}

void on_signal(int sig) {
  remove_pending();
  signal(sig, SIG_DFL);
  raise(sig);
}

void install_handlers() {
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  std::atexit(remove_pending);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
    signal(sig, on_signal);
}

} // namespace

namespace {

// Writes every byte to fd and closes it; a failure is reported as one
// for `path`.
bool write_and_close(int fd, const std::string &path, const std::vector<uint8_t> &bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      error("cannot write output file `%s': %s", path.c_str(), std::strerror(errno));
      close(fd);
      return false;
    }
    done += size_t(n);
  }
  if (close(fd) != 0) {
    error("cannot write output file `%s': %s", path.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

// An existing target that is not a regular file (/dev/null, a pipe, a
// terminal) is written in place: renaming over it or removing it would
// destroy it.
bool write_in_place(const std::string &path, const std::vector<uint8_t> &bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
  if (fd < 0) {
    error("cannot open output file `%s': %s", path.c_str(), std::strerror(errno));
    return false;
  }
  return write_and_close(fd, path, bytes);
}

} // namespace

bool is_regular_or_absent(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode);
}

bool write_file_atomically(const std::string &path, const std::vector<uint8_t> &bytes,
                           bool executable) {
  if (!is_regular_or_absent(path))
    return write_in_place(path, bytes);
  install_handlers();
  std::string temp = path + ".vld-XXXXXX";
  if (temp.size() >= sizeof pending) {
    error("cannot write `%s': name too long", path.c_str());
    return false;
  }
  std::memcpy(pending, temp.c_str(), temp.size() + 1);
  int fd = mkstemp(pending);
  if (fd < 0) {
    error("cannot create output file `%s': %s", path.c_str(), std::strerror(errno));
    return false;
  }
  have_pending = 1;
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, (executable ? 0777 : 0666) & ~mask);
  if (!write_and_close(fd, path, bytes)) {
    remove_pending();
    return false;
  }
  if (rename(pending, path.c_str()) != 0) {
    error("cannot create output file `%s': %s", path.c_str(), std::strerror(errno));
    remove_pending();
    return false;
  }
  have_pending = 0;
  return true;
}

} // namespace vld
