// Reading the core generation and byte order of objects and archive
// members through libbfd, from the first 52 octets of each ELF32 header. Only the header is
// read, and only as far as the file (or member) reaches.
#include "object_headers.h"

#include <bfd.h>

namespace vplan {

namespace {

constexpr size_t ehdr_size = 52;
constexpr size_t e_flags_offset = 36;

// The header of one opened object; false when it cannot be read as ELF32.
bool header_of(bfd *abfd, ObjectHeader &header) {
  if (bfd_get_flavour(abfd) != bfd_target_elf_flavour)
    return false;
  if (static_cast<uint64_t>(bfd_get_file_size(abfd)) < ehdr_size)
    return false;
  unsigned char ehdr[ehdr_size];
  if (bfd_seek(abfd, 0, SEEK_SET) != 0 || bfd_bread(ehdr, ehdr_size, abfd) != ehdr_size)
    return false;
  if (ehdr[0] != 0x7f || ehdr[1] != 'E' || ehdr[2] != 'L' || ehdr[3] != 'F' || ehdr[4] != 1)
    return false;
  const unsigned char *p = ehdr + e_flags_offset;
  uint32_t flags = ehdr[5] == 2 ? uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]
                                : uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0];
  header.generation = flags & 0xf;
  header.big_endian = ehdr[5] == 2;
  return true;
}

} // namespace

std::map<std::string, ObjectHeader> read_object_headers(const std::string &path) {
  static bool initialised = false;
  if (!initialised) {
    bfd_init();
    initialised = true;
  }
  std::map<std::string, ObjectHeader> found;
  bfd *abfd = bfd_openr(path.c_str(), nullptr);
  if (!abfd)
    return found;
  ObjectHeader header;
  if (bfd_check_format(abfd, bfd_object)) {
    if (header_of(abfd, header))
      found[path] = header;
  } else if (bfd_check_format(abfd, bfd_archive)) {
    // A damaged archive may hand out a member twice; the first repeat ends
    // the walk.
    bfd *member = nullptr;
    while ((member = bfd_openr_next_archived_file(abfd, member)) != nullptr) {
      const char *name = bfd_get_filename(member);
      if (!name || found.count(name))
        break;
      if (bfd_check_format(member, bfd_object) && header_of(member, header))
        found[name] = header;
    }
  }
  bfd_close(abfd);
  return found;
}

} // namespace vplan
