#include "source.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vpp {

SourceText prepare_source(std::string_view raw) {
  SourceText src;
  // Room for the text, a newline that may be added and the NUL.
  src.data = std::make_unique<char[]>(raw.size() + 2);
  char *out = src.data.get();
  const char *p = raw.data();
  const char *end = p + raw.size();
  bool simple = memchr(p, '\\', raw.size()) == nullptr && memchr(p, '\r', raw.size()) == nullptr;
  if (simple) {
    memcpy(out, p, raw.size());
    out += raw.size();
  } else {
    while (p < end) {
      char c = *p;
      if (c == '\r' && p + 1 < end && p[1] == '\n') {
        ++p;
        continue;
      }
      if (c == '\\') {
        const char *q = p + 1;
        while (q < end && (*q == ' ' || *q == '\t' || *q == '\f' || *q == '\v'))
          ++q;
        if (q < end && *q == '\r' && q + 1 < end && q[1] == '\n')
          ++q;
        if (q < end && *q == '\n') {
          uint32_t at = static_cast<uint32_t>(out - src.data.get());
          if (q != p + 1 && !(q[-1] == '\r' && q == p + 2))
            at |= SourceText::kSpaceSplice;
          src.splices.push_back(at);
          p = q + 1;
          continue;
        }
      }
      *out++ = c;
      ++p;
    }
  }
  if (out == src.data.get() || out[-1] != '\n')
    *out++ = '\n';
  *out = '\0';
  src.size = static_cast<size_t>(out - src.data.get());
  return src;
}

bool read_file(const std::string &path, std::string &out) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int e = errno;
    close(fd);
    errno = e;
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    close(fd);
    errno = EISDIR;
    return false;
  }
  out.clear();
  if (S_ISREG(st.st_mode) && st.st_size > 0)
    out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      int e = errno;
      close(fd);
      errno = e;
      return false;
    }
    if (n == 0)
      break;
    out.append(buf, static_cast<size_t>(n));
    if (out.size() > 0x7fffffffu) {
      close(fd);
      errno = EFBIG;
      return false;
    }
  }
  close(fd);
  return true;
}

} // namespace vpp
