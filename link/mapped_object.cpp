// Inputs read by libbfd from a mapping of the file (mapped_object.h).
#include "mapped_object.h"

#include <bfd.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

struct Mapping {
  const unsigned char *data;
  struct stat status;
  // The bfd opened on the file. Its archive members read through the same
  // stream, and closing one of them must leave the mapping in place.
  bfd *owner = nullptr;
};

void *open_stream(bfd *abfd, void *closure) {
  static_cast<Mapping *>(closure)->owner = abfd;
  return closure;
}

file_ptr read_stream(bfd *, void *stream, void *buf, file_ptr nbytes, file_ptr offset) {
  const auto *m = static_cast<const Mapping *>(stream);
  const auto size = static_cast<uint64_t>(m->status.st_size);
  if (offset < 0 || nbytes < 0 || static_cast<uint64_t>(offset) >= size)
    return 0;
  const uint64_t n = std::min(static_cast<uint64_t>(nbytes), size - static_cast<uint64_t>(offset));
  std::memcpy(buf, m->data + offset, n);
  return static_cast<file_ptr>(n);
}

int close_stream(bfd *abfd, void *stream) {
  auto *m = static_cast<Mapping *>(stream);
  if (abfd != m->owner)
    return 0;
  munmap(const_cast<unsigned char *>(m->data), static_cast<size_t>(m->status.st_size));
  delete m;
  return 0;
}

int stat_stream(bfd *, void *stream, struct stat *sb) {
  *sb = static_cast<const Mapping *>(stream)->status;
  return 0;
}

} // namespace

bfd *open_mapped_object(const char *path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return bfd_openr(path, nullptr);
  struct stat status;
  void *data = MAP_FAILED;
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
    data = mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (data == MAP_FAILED)
    return bfd_openr(path, nullptr);
  auto *m = new Mapping{static_cast<const unsigned char *>(data), status};
  bfd *abfd = bfd_openr_iovec(path, nullptr, open_stream, m, read_stream, close_stream,
                              stat_stream);
  // Without a bfd the mapping has no owner.
  if (!abfd) {
    m->owner = nullptr;
    close_stream(nullptr, m);
  }
  return abfd;
}
