// Inputs read by libbfd from the file's contents in memory
// (object_in_memory.h).
#include "object_in_memory.h"

#include <bfd.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Files up to this size are read whole into the heap; larger ones mapped.
// Reading costs one call where mapping costs two and a page fault per
// page, but a mapping takes memory only for the pages libbfd touches.
constexpr off_t read_whole_limit = 1 << 20;

struct Contents {
  const unsigned char *data;
  bool mapped;
  struct stat status;
  // The bfd opened on the file. Its archive members read through the same
  // stream, and closing one of them must leave the contents in place.
  bfd *owner = nullptr;
};

void *open_stream(bfd *abfd, void *closure) {
  static_cast<Contents *>(closure)->owner = abfd;
  return closure;
}

file_ptr read_stream(bfd *, void *stream, void *buf, file_ptr nbytes, file_ptr offset) {
  const auto *c = static_cast<const Contents *>(stream);
  const auto size = static_cast<uint64_t>(c->status.st_size);
  if (offset < 0 || nbytes < 0 || static_cast<uint64_t>(offset) >= size)
    return 0;
  const uint64_t n = std::min(static_cast<uint64_t>(nbytes), size - static_cast<uint64_t>(offset));
  std::memcpy(buf, c->data + offset, n);
  return static_cast<file_ptr>(n);
}

void release(Contents *c) {
  if (c->mapped)
    munmap(const_cast<unsigned char *>(c->data), static_cast<size_t>(c->status.st_size));
  else
    std::free(const_cast<unsigned char *>(c->data));
  delete c;
}

int close_stream(bfd *abfd, void *stream) {
  auto *c = static_cast<Contents *>(stream);
  if (abfd == c->owner)
    release(c);
  return 0;
}

int stat_stream(bfd *, void *stream, struct stat *sb) {
  *sb = static_cast<const Contents *>(stream)->status;
  return 0;
}

// The whole of the open file `fd` of `size` octets, read into the heap.
unsigned char *read_whole(int fd, size_t size) {
  auto *data = static_cast<unsigned char *>(std::malloc(size));
  if (!data)
    return nullptr;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = read(fd, data + done, size - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    done += static_cast<size_t>(n);
  }
  if (done != size) {
    std::free(data);
    return nullptr;
  }
  return data;
}

// The contents of the open file `fd`, or null when it is not a non-empty
// regular file or they cannot be had.
Contents *contents_of(int fd) {
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0)
    return nullptr;
  const auto size = static_cast<size_t>(status.st_size);
  if (status.st_size <= read_whole_limit) {
    unsigned char *data = read_whole(fd, size);
    return data ? new Contents{data, false, status} : nullptr;
  }
  void *data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (data == MAP_FAILED)
    return nullptr;
  return new Contents{static_cast<const unsigned char *>(data), true, status};
}

} // namespace

bfd *open_object_in_memory(const char *path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return bfd_openr(path, nullptr);
  Contents *c = contents_of(fd);
  close(fd);
  if (!c)
    return bfd_openr(path, nullptr);
  bfd *abfd = bfd_openr_iovec(path, nullptr, open_stream, c, read_stream, close_stream,
                              stat_stream);
  // Without a bfd the contents have no owner.
  if (!abfd)
    release(c);
  return abfd;
}
