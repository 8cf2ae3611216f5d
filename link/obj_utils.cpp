// Reading input objects, archives and linked images through libbfd.
//
// libbfd gives each section's name, generic flags, size and alignment, but
// neither the DSP's processor bits of the ELF section header flags nor the
// core generation in e_flags, which decides how many octets make one
// addressable unit. Both are read here from the ELF headers through the
// opened bfd itself, so the same code serves plain files and archive
// members of either byte order. The header's generation and byte order are
// kept with each object's record (ObjectNames), read once for the link and
// for vplan's checks alike. libbfd trusts its input; this reading does
// not, and checks every offset and size against the file (or member) size.
#include "obj_utils.h"

#include "globals.h"
#include "inputsection.h"
#include "object_in_memory.h"
#include "warn.h"

#include <bfd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <unordered_map>

namespace {

// Bits of libbfd's flag word that carry the DSP's section kinds.
constexpr uint32_t private_bit = InputSection::private_flag;
constexpr uint32_t tersa_bit = InputSection::tersa_flag;
constexpr uint32_t tersa2_bit = InputSection::tersa2_flag;
constexpr uint32_t dsp_bits = private_bit | tersa_bit | tersa2_bit;

// The ELF section header flags they come from.
constexpr uint32_t shf_private = 0x20000000;
constexpr uint32_t shf_tersa = 0x80000000;
constexpr uint32_t shf_tersa2 = 0x40000000;

constexpr uint32_t alloc_bit = 0x001;  // SEC_ALLOC

// Sizes and offsets of the ELF32 structures read here.
constexpr size_t ehdr_size = 52;
constexpr size_t shdr_size = 40;

// Each bfd starts with a section table of libbfd's default size, 4051
// slots, and asked without a target libbfd tries one target after the
// other on every object, clearing that table after each that fails: for an
// object of twenty sections the clearing cost more than the reading. So
// tables start this small; they grow with the sections they hold, so only
// time changes, never what is read.
constexpr unsigned long small_section_table = 61;

void init_library() {
  static bool done = false;
  if (!done) {
    bfd_init();
    bfd_hash_set_default_size(small_section_table);
    done = true;
  }
}

// While one of these lives, the bfds libbfd makes start with a section
// table for `sections` sections at once: growing a table rehashes
// everything in it and keeps the old table until the bfd is closed, which
// for an image of a hundred thousand sections cost a tenth of reading it
// and 2 MB. It must cover bfd_check_format as well as bfd_openr: checking
// a format starts the bfd's sections again in a table of the default size.
class SectionTableFor {
public:
  explicit SectionTableFor(size_t sections) {
    // libbfd grows a table once it is three quarters full.
    bfd_hash_set_default_size(std::max<unsigned long>(small_section_table, sections / 3 * 4 + 1));
  }
  ~SectionTableFor() { bfd_hash_set_default_size(small_section_table); }
  SectionTableFor(const SectionTableFor &) = delete;
  SectionTableFor &operator=(const SectionTableFor &) = delete;
};

const char *library_message() { return bfd_errmsg(bfd_get_error()); }

struct ElfSectionHeader {
  uint32_t flags = 0;
  uint64_t offset = 0;
  uint64_t size = 0;
};

// The ELF header of an object and where its section header table lies.
struct ElfLayout {
  bool header_read = false;  // the ELF header itself is sound
  uint32_t generation = 0;   // e_flags bits 0-3
  bool big = false;
  uint64_t shoff = 0;       // 0: no section headers
  uint32_t shentsize = 0;
  uint64_t shnum = 0;
};

class Reader {
public:
  Reader(const unsigned char *p, bool big) : p(p), big(big) {}
  uint32_t u16(size_t at) const {
    return big ? (p[at] << 8 | p[at + 1]) : (p[at + 1] << 8 | p[at]);
  }
  uint32_t u32(size_t at) const {
    return big ? (uint32_t(p[at]) << 24 | p[at + 1] << 16 | p[at + 2] << 8 | p[at + 3])
               : (uint32_t(p[at + 3]) << 24 | p[at + 2] << 16 | p[at + 1] << 8 | p[at]);
  }

private:
  const unsigned char *p;
  bool big;
};

// Reads `n` octets at `offset` of the object (relative to an archive
// member's start), refusing anything past `limit`.
bool read_at(bfd *abfd, uint64_t limit, uint64_t offset, void *buf, uint64_t n) {
  if (offset > limit || n > limit - offset)
    return false;
  if (bfd_seek(abfd, static_cast<file_ptr>(offset), SEEK_SET) != 0)
    return false;
  return bfd_bread(buf, n, abfd) == n;
}

enum class HeaderStatus { NotElf32, Read, Damaged };

// The ELF header of an ELF32 object, and the place of its section header
// table, checked to lie inside the file (which also bounds the memory the
// table will take).
HeaderStatus read_elf_layout(bfd *abfd, ElfLayout &layout) {
  if (bfd_get_flavour(abfd) != bfd_target_elf_flavour)
    return HeaderStatus::NotElf32;
  uint64_t limit = bfd_get_file_size(abfd);
  unsigned char ehdr[ehdr_size];
  if (!read_at(abfd, limit, 0, ehdr, sizeof ehdr))
    return HeaderStatus::Damaged;
  if (memcmp(ehdr, "\177ELF", 4) != 0)
    return HeaderStatus::Damaged;
  if (ehdr[4] != 1)  // ELFCLASS32
    return HeaderStatus::NotElf32;
  if (ehdr[5] != 1 && ehdr[5] != 2)
    return HeaderStatus::Damaged;
  layout.header_read = true;
  layout.big = ehdr[5] == 2;
  Reader e(ehdr, layout.big);
  layout.generation = e.u32(36) & 0xf;
  layout.shoff = e.u32(32);
  layout.shentsize = e.u16(46);
  layout.shnum = e.u16(48);
  if (layout.shoff == 0)
    return HeaderStatus::Read;  // no section headers at all
  if (layout.shentsize < shdr_size)
    return HeaderStatus::Damaged;
  if (layout.shnum == 0) {
    // Extended numbering: the count is in section 0's sh_size.
    unsigned char shdr[shdr_size];
    if (!read_at(abfd, limit, layout.shoff, shdr, sizeof shdr))
      return HeaderStatus::Damaged;
    layout.shnum = Reader(shdr, layout.big).u32(20);
  }
  if (layout.shoff > limit || layout.shnum > (limit - layout.shoff) / layout.shentsize)
    return HeaderStatus::Damaged;
  return HeaderStatus::Read;
}

// The section header table that `layout` places.
bool read_section_headers(bfd *abfd, const ElfLayout &layout,
                          std::vector<ElfSectionHeader> &headers) {
  if (layout.shoff == 0)
    return true;
  std::vector<unsigned char> table(layout.shnum * layout.shentsize);
  if (!read_at(abfd, bfd_get_file_size(abfd), layout.shoff, table.data(), table.size()))
    return false;
  headers.resize(layout.shnum);
  for (uint64_t i = 0; i < layout.shnum; ++i) {
    Reader s(table.data() + i * layout.shentsize, layout.big);
    headers[i].flags = s.u32(8);
    headers[i].offset = s.u32(16);
    headers[i].size = s.u32(20);
  }
  return true;
}

bool header_matches(const ElfSectionHeader &h, const asection *s) {
  return s->filepos >= 0 && h.offset == static_cast<uint64_t>(s->filepos) &&
         h.size == bfd_section_size(s);
}

// The section headers by file position and size: for each pair the lowest
// header index not taken yet, and behind every header the next one of the
// same pair. Each header is stepped over at most once when taken, so
// matching a whole table costs time linear in its size. The index is built
// when first needed: the sections of an object, which libbfd numbers, never
// need it.
class HeaderIndex {
public:
  explicit HeaderIndex(const std::vector<ElfSectionHeader> &headers)
      : headers(headers), used(headers.size()) {}

  // Takes header `index` when it is free and agrees with `s`.
  bool take_if(size_t index, const asection *s) {
    if (index == 0 || index >= headers.size() || used[index] ||
        !header_matches(headers[index], s))
      return false;
    used[index] = true;
    return true;
  }

  // Takes the lowest free header (never header 0) that agrees with `s`.
  const ElfSectionHeader *take_first(const asection *s) {
    if (s->filepos < 0)
      return nullptr;
    if (!built)
      build();
    auto it = first.find(Key{static_cast<uint64_t>(s->filepos), bfd_section_size(s)});
    if (it == first.end())
      return nullptr;
    size_t &head = it->second;
    while (head != none && used[head])
      head = next_same[head];
    if (head == none)
      return nullptr;
    used[head] = true;
    return &headers[head];
  }

private:
  static constexpr size_t none = SIZE_MAX;

  void build() {
    built = true;
    next_same.assign(headers.size(), none);
    first.reserve(headers.size());
    // Backwards, so that every chain runs in ascending index order.
    for (size_t i = headers.size(); i-- > 1;) {
      auto [it, inserted] = first.try_emplace(Key{headers[i].offset, headers[i].size}, i);
      if (!inserted) {
        next_same[i] = it->second;
        it->second = i;
      }
    }
  }

  struct Key {
    uint64_t offset, size;
    bool operator==(const Key &o) const { return offset == o.offset && size == o.size; }
  };
  struct KeyHash {
    size_t operator()(const Key &k) const {
      return std::hash<uint64_t>()(k.offset * 0x9E3779B97F4A7C15u ^ k.size);
    }
  };

  const std::vector<ElfSectionHeader> &headers;
  bool built = false;
  std::unordered_map<Key, size_t, KeyHash> first;
  std::vector<size_t> next_same;
  std::vector<bool> used;
};

// The ELF section header of each libbfd section, matched by file position
// and size. Where libbfd numbers a section by its header index, that
// decides between headers that agree in both; otherwise (libbfd leaves the
// number at 0 for the sections of linked images) the lowest unused header
// that agrees is taken: libbfd makes its sections in header order.
std::vector<const ElfSectionHeader *> match_headers(bfd *abfd,
                                                   const std::vector<ElfSectionHeader> &headers) {
  std::vector<const ElfSectionHeader *> result;
  result.reserve(bfd_count_sections(abfd));
  HeaderIndex index(headers);
  for (asection *s = abfd->sections; s; s = s->next) {
    const size_t number = static_cast<size_t>(s->target_index);
    if (s->target_index > 0 && index.take_if(number, s))
      result.push_back(&headers[number]);
    else
      result.push_back(index.take_first(s));
  }
  return result;
}

uint32_t section_octets_per_byte(uint32_t flags, uint32_t generation) {
  if (flags & SEC_DEBUGGING)
    return 1;
  if ((flags & SEC_CODE) && generation == 5)
    return 1;
  return object_octets_per_byte(generation);
}

std::string display_name(const std::string &real_filename, const char *filename) {
  if (real_filename == filename)
    return real_filename;
  return real_filename + "(" + filename + ")";
}

// The numbered output sections are "S" followed by the section id in
// hexadecimal; any other name gives nothing.
bool section_id_from_name(const char *name, uint32_t &id) {
  if (name[0] != 'S' || name[1] == '\0')
    return false;
  char *end = nullptr;
  errno = 0;
  unsigned long value = strtoul(name + 1, &end, 16);
  if (end == name + 1 || *end != '\0' || errno == ERANGE || value > UINT32_MAX)
    return false;
  id = static_cast<uint32_t>(value);
  return true;
}

enum class ArchiveEnd { Whole, InHeader, InContents };

// Where an ar archive's members stop, read from the plain ar headers.
// libbfd takes an archive that ends inside a member header for complete
// and ends its walk as if normally, so the members in the lost part would
// vanish without a word.
ArchiveEnd archive_end(bfd *archive) {
  constexpr uint64_t header_size = 60;
  uint64_t limit = bfd_get_size(archive);
  char magic[8];
  if (!read_at(archive, limit, 0, magic, sizeof magic) || memcmp(magic, "!<arch>\n", 8) != 0)
    return ArchiveEnd::Whole;  // another archive format: left to the library
  uint64_t pos = sizeof magic;
  while (limit - pos >= header_size) {
    char header[header_size];
    if (!read_at(archive, limit, pos, header, sizeof header))
      return ArchiveEnd::InHeader;
    uint64_t size = 0;
    size_t i = 48;
    for (; i < 58 && header[i] >= '0' && header[i] <= '9'; ++i)
      size = size * 10 + (header[i] - '0');
    if (i == 48)
      return ArchiveEnd::Whole;  // a damaged header: the library reports that itself
    pos += header_size + size;
    pos += pos & 1;
    if (pos > limit)
      return ArchiveEnd::InContents;
  }
  return pos == limit ? ArchiveEnd::Whole : ArchiveEnd::InHeader;
}

}  // namespace

uint32_t object_octets_per_byte(uint32_t generation) {
  switch (generation) {
  case 1:
  case 2:
  case 3:
  case 5:
    return 4;
  default:
    return 1;
  }
}

bool interesting_section(const SectionRecord &section) {
  return (section.flags & alloc_bit) != 0 && section.size_in_octets != 0;
}

namespace {

// The records of every section of `abfd`, in section order, with the DSP's
// bits of the ELF section header added to the flag word and the octets per
// addressable unit of each section, the core generation those units
// follow, and what the object's ELF header says. A header table that cannot
// be read soundly gives Damaged (the records then carry the library's flags
// and the units of an object of no stated generation; `header` still says
// what a sound ELF header in front of the damaged table holds).
HeaderStatus read_records(bfd *abfd, std::vector<SectionRecord> &records, uint32_t &generation,
                          ObjectHeader &header) {
  ElfLayout layout;
  std::vector<ElfSectionHeader> headers;
  HeaderStatus status = read_elf_layout(abfd, layout);
  if (layout.header_read) {
    header.read = true;
    header.big_endian = layout.big;
    header.generation = static_cast<uint8_t>(layout.generation);
  }
  if (status == HeaderStatus::Read && !read_section_headers(abfd, layout, headers))
    status = HeaderStatus::Damaged;
  if (status == HeaderStatus::Damaged) {
    layout = ElfLayout{};
    headers.clear();
  }
  generation = layout.generation;
  std::vector<const ElfSectionHeader *> matched = match_headers(abfd, headers);
  records.reserve(records.size() + matched.size());
  size_t i = 0;
  for (asection *s = abfd->sections; s; s = s->next, ++i) {
    SectionRecord r;
    r.name = bfd_section_name(s);
    // The library may use these bit positions for its own purposes (it
    // marks debugging sections with 0x40000000); here they mean only what
    // the section header says.
    uint32_t flags = static_cast<uint32_t>(bfd_section_flags(s)) & ~dsp_bits;
    if (const ElfSectionHeader *h = matched[i]) {
      if (h->flags & shf_private)
        flags |= private_bit;
      if (h->flags & shf_tersa)
        flags |= tersa_bit;
      if (h->flags & shf_tersa2)
        flags |= tersa2_bit;
    }
    r.flags = flags;
    r.size_in_octets = bfd_section_size(s);
    r.alignment_power = bfd_section_alignment(s);
    r.octets_per_byte = section_octets_per_byte(flags, generation);
    records.push_back(std::move(r));
  }
  return status;
}

const char damaged_headers[] = "section header table out of range";

}  // namespace

void get_sections_bfd(const std::string &real_filename, bfd *abfd, InputSectionList &result) {
  const char *filename = bfd_get_filename(abfd);
  std::vector<SectionRecord> records;
  uint32_t generation;
  ObjectHeader header;
  if (read_records(abfd, records, generation, header) == HeaderStatus::Damaged)
    error("Error reading '%s': %s\n", display_name(real_filename, filename).c_str(),
          damaged_headers);
  // libbfd's generic ELF targets know nothing of the DSP's units, so the
  // object's figure comes from its core generation.
  if (octets_per_data_address == -1)
    octets_per_data_address = static_cast<int>(object_octets_per_byte(generation));
  if (endianness == 2)
    endianness = bfd_big_endian(abfd) ? 0 : 1;
  const ObjectNamesPointer names(new ObjectNames(filename, real_filename, header));
  for (const SectionRecord &r : records)
    if (interesting_section(r))
      result.push_back(InputSectionPointer(new InputSection(names, r)));
}

void get_sections(const std::string &filename, InputSectionList &result) {
  init_library();
  bfd *abfd = open_object_in_memory(filename.c_str());
  if (!abfd) {
    error("Error reading '%s': %s\n", filename.c_str(), library_message());
    return;
  }
  if (bfd_check_format(abfd, bfd_object)) {
    get_sections_bfd(filename, abfd, result);
  } else if (bfd_check_format(abfd, bfd_archive)) {
    // A damaged archive may lead the library back to a member it has
    // already handed out; that would never end, so it counts as damage.
    // Members are known by where the archive holds them: one that has been
    // read is closed once the library has found the next, so its memory
    // serves the next member instead of piling up for the whole archive.
    std::set<file_ptr> seen;
    bool last_member_reported = false;
    bfd *member = nullptr;
    for (;;) {
      bfd_set_error(bfd_error_no_error);
      bfd *next = bfd_openr_next_archived_file(abfd, member);
      if (next == member && member) {
        bfd_set_error(bfd_error_malformed_archive);
        break;
      }
      if (member) {
        const bfd_error_type walk = bfd_get_error();
        bfd_close(member);
        bfd_set_error(walk);
      }
      member = next;
      if (!member)
        break;
      if (!seen.insert(member->proxy_origin).second) {
        bfd_set_error(bfd_error_malformed_archive);
        break;
      }
      last_member_reported = !bfd_check_format(member, bfd_object);
      if (!last_member_reported)
        get_sections_bfd(filename, member, result);
      else
        error("File '%s' in archive '%s' is not an object file: %s\n", bfd_get_filename(member),
              filename.c_str(), library_message());
    }
    // Even a walk that ended normally may have been cut short. Members whose
    // headers were lost are reported here; a last member whose contents are
    // cut off only when it has not been reported as no object already.
    if (bfd_get_error() == bfd_error_no_more_archived_files) {
      ArchiveEnd end = archive_end(abfd);
      if (end == ArchiveEnd::InHeader || (end == ArchiveEnd::InContents && !last_member_reported))
        bfd_set_error(bfd_error_file_truncated);
    }
    if (bfd_get_error() != bfd_error_no_more_archived_files)
      error("Problem reading archive '%s': %s", filename.c_str(), library_message());
  } else {
    error("Error reading '%s': %s\n", filename.c_str(), library_message());
  }
  bfd_close(abfd);
}

void get_section_sizes(const std::string &path, SectionSizeMap &sizes,
                       size_t expected_sections) {
  init_library();
  // Through stdio, not in memory: libbfd reads an image's header table
  // once and in order, so stdio costs few calls here, while the pages of a
  // mapping that libbfd reads would count as the driver's memory beside
  // libbfd's own copy of the headers, just when memory peaks.
  SectionTableFor table(expected_sections);
  bfd *abfd = bfd_openr(path.c_str(), nullptr);
  if (!abfd) {
    error("Error reading '%s': %s\n", path.c_str(), library_message());
    return;
  }
  if (!bfd_check_format(abfd, bfd_object)) {
    error("Error reading '%s': %s\n", path.c_str(), library_message());
    bfd_close(abfd);
    return;
  }
  // Only the core generation is needed of the ELF headers: the units of a
  // section depend on the library's code and debugging bits, never on the
  // DSP's bits of the section header, so the headers are not matched.
  ElfLayout layout;
  if (read_elf_layout(abfd, layout) == HeaderStatus::Damaged) {
    error("Error reading '%s': %s\n", path.c_str(), damaged_headers);
    layout = ElfLayout{};
  }
  // Gathered while the library holds the image, put in id order once it
  // has let go of it.
  SectionSizeMap found;
  found.reserve(bfd_count_sections(abfd));
  for (asection *s = abfd->sections; s; s = s->next) {
    uint32_t id;
    if (section_id_from_name(bfd_section_name(s), id))
      found.emplace_back(
          id, static_cast<uint32_t>(bfd_section_size(s) /
                                    section_octets_per_byte(
                                        static_cast<uint32_t>(bfd_section_flags(s)),
                                        layout.generation)));
  }
  bfd_close(abfd);
  // By id; of the sections of one id, which keep their section order, the
  // last one holds.
  std::stable_sort(found.begin(), found.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
  size_t kept = 0;
  for (const auto &entry : found) {
    if (kept > 0 && found[kept - 1].first == entry.first)
      found[kept - 1] = entry;
    else
      found[kept++] = entry;
  }
  found.resize(kept);
  if (sizes.empty()) {
    sizes = std::move(found);
    return;
  }
  // Merged into what is there; the image's sizes hold.
  SectionSizeMap merged;
  merged.reserve(sizes.size() + found.size());
  auto old = sizes.begin();
  for (const auto &entry : found) {
    for (; old != sizes.end() && old->first < entry.first; ++old)
      merged.push_back(*old);
    if (old != sizes.end() && old->first == entry.first)
      ++old;
    merged.push_back(entry);
  }
  merged.insert(merged.end(), old, sizes.end());
  sizes = std::move(merged);
}
