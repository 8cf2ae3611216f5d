#include "input_files.h"

#include "messages.h"

#include <gelf.h>
#include <libelf.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace vld {

namespace {

bool read_file(const std::string &path, std::vector<char> &bytes) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    error("cannot open `%s': Is a directory", path.c_str());
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error("cannot open `%s': %s", path.c_str(), std::strerror(errno));
    return false;
  }
  bytes.clear();
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    bytes.insert(bytes.end(), buffer, buffer + in.gcount());
  if (in.bad()) {
    error("cannot read `%s': %s", path.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

bool is_elf(const char *data, size_t size) {
  return size >= 4 && std::memcmp(data, "\177ELF", 4) == 0;
}

const char *elf_message() {
  const char *m = elf_errmsg(-1);
  return m ? m : "unknown libelf error";
}

// Section types that carry no input section of their own.
bool is_link_table(uint32_t type) {
  return type == SHT_NULL || type == SHT_SYMTAB || type == SHT_RELA || type == SHT_REL ||
         type == SHT_GROUP || type == SHT_SYMTAB_SHNDX ||
         (type == SHT_STRTAB);
}

// Reads the string at `offset` of a string table, checking that it ends
// inside the table.
bool table_string(const char *bytes, const Elf32_Shdr &table, uint32_t offset,
                  std::string &out) {
  if (offset >= table.sh_size)
    return false;
  const char *start = bytes + table.sh_offset + offset;
  size_t room = table.sh_size - offset;
  const void *nul = std::memchr(start, 0, room);
  if (!nul)
    return false;
  out.assign(start, static_cast<const char *>(nul));
  return true;
}

class ObjectReader {
public:
  ObjectReader(const std::string &display, char *data, size_t size, bool allow_exec)
      : display_(display), data_(data), size_(size), allow_exec_(allow_exec) {}
  ~ObjectReader() {
    if (elf_)
      elf_end(elf_);
  }

  bool open();
  bool read_object(InputFile &file);
  bool read_globals(std::vector<std::pair<std::string, uint64_t>> &symbols);

private:
  bool bad(const char *what) {
    error("%s: %s", display_.c_str(), what);
    return false;
  }
  bool load_headers();
  // A 32-bit field of the file at `at`, in the file's byte order.
  uint32_t raw_u32(size_t at) const {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(data_) + at;
    if (static_cast<unsigned char>(data_[EI_DATA]) == ELFDATA2MSB)
      return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  }
  bool load_symbols(std::vector<InputFile::RawSymbol> &out);

  std::string display_;
  char *data_;
  size_t size_;
  bool allow_exec_;
  Elf *elf_ = nullptr;
  Elf32_Ehdr ehdr_{};
  std::vector<Elf32_Shdr> shdrs_;
  size_t symtab_ = 0;
};

bool ObjectReader::open() {
  if (size_ < sizeof(Elf32_Ehdr) || !is_elf(data_, size_))
    return bad("not an ELF object (truncated header)");
  if (static_cast<unsigned char>(data_[EI_CLASS]) != ELFCLASS32)
    return bad("not a 32-bit ELF object");
  unsigned char order = static_cast<unsigned char>(data_[EI_DATA]);
  if (order != ELFDATA2MSB && order != ELFDATA2LSB)
    return bad("unknown byte order in the ELF header");
  elf_ = elf_memory(data_, size_);
  if (!elf_ || elf_kind(elf_) != ELF_K_ELF) {
    error("%s: cannot read ELF object: %s", display_.c_str(), elf_message());
    return false;
  }
  Elf32_Ehdr *eh = elf32_getehdr(elf_);
  if (!eh) {
    error("%s: bad ELF header: %s", display_.c_str(), elf_message());
    return false;
  }
  ehdr_ = *eh;
  if (ehdr_.e_machine != machine_dsp) {
    error("%s: not a DSP object (machine %u, expected %u)", display_.c_str(),
          unsigned(ehdr_.e_machine), unsigned(machine_dsp));
    return false;
  }
  if (ehdr_.e_type != ET_REL && !(allow_exec_ && ehdr_.e_type == ET_EXEC)) {
    error("%s: not a relocatable object (ELF type %u)", display_.c_str(),
          unsigned(ehdr_.e_type));
    return false;
  }
  return load_headers();
}

bool ObjectReader::load_headers() {
  size_t count = 0;
  if (elf_getshdrnum(elf_, &count) != 0) {
    error("%s: bad section header table: %s", display_.c_str(), elf_message());
    return false;
  }
  // libelf quietly drops section headers that lie past the end of the
  // file; check the count the header states against the file itself.
  uint64_t stated = ehdr_.e_shnum;
  if (stated == 0 && ehdr_.e_shoff != 0) {
    if (ehdr_.e_shoff > size_ || size_ - ehdr_.e_shoff < sizeof(Elf32_Shdr))
      return bad("section header table runs past the end of the file");
    // Extended numbering: the count lives in section 0's sh_size, which
    // libelf also reports as no sections when the table does not fit.
    stated = raw_u32(ehdr_.e_shoff + offsetof(Elf32_Shdr, sh_size));
  }
  if (count != stated ||
      (stated && (ehdr_.e_shoff > size_ || stated > (size_ - ehdr_.e_shoff) / sizeof(Elf32_Shdr))))
    return bad("section header table runs past the end of the file");
  if (count == 0)
    return true;
  if (ehdr_.e_shentsize != sizeof(Elf32_Shdr))
    return bad("bad section header entry size");
  if (ehdr_.e_shoff > size_ || count > (size_ - ehdr_.e_shoff) / sizeof(Elf32_Shdr))
    return bad("section header table runs past the end of the file");
  shdrs_.resize(count);
  for (size_t i = 0; i < count; ++i) {
    Elf_Scn *scn = elf_getscn(elf_, i);
    Elf32_Shdr *sh = scn ? elf32_getshdr(scn) : nullptr;
    if (!sh) {
      error("%s: bad section header %zu: %s", display_.c_str(), i, elf_message());
      return false;
    }
    shdrs_[i] = *sh;
    if (i == 0)
      continue;
    const Elf32_Shdr &h = shdrs_[i];
    if (h.sh_type != SHT_NOBITS &&
        (h.sh_offset > size_ || h.sh_size > size_ - h.sh_offset)) {
      error("%s: section %zu runs past the end of the file", display_.c_str(), i);
      return false;
    }
    if (h.sh_type == SHT_SYMTAB) {
      if (symtab_)
        return bad("more than one symbol table");
      symtab_ = i;
    }
  }
  return true;
}

bool ObjectReader::load_symbols(std::vector<InputFile::RawSymbol> &out) {
  out.clear();
  if (!symtab_)
    return true;
  const Elf32_Shdr &sh = shdrs_[symtab_];
  if (sh.sh_entsize != sizeof(Elf32_Sym) || sh.sh_size % sizeof(Elf32_Sym) != 0)
    return bad("bad symbol table entry size");
  if (sh.sh_link == 0 || sh.sh_link >= shdrs_.size() || shdrs_[sh.sh_link].sh_type != SHT_STRTAB)
    return bad("symbol table without a string table");
  const Elf32_Shdr &strtab = shdrs_[sh.sh_link];
  Elf_Data *data = elf_getdata(elf_getscn(elf_, symtab_), nullptr);
  if (!data || !data->d_buf || data->d_size < sh.sh_size) {
    error("%s: cannot read the symbol table: %s", display_.c_str(), elf_message());
    return false;
  }
  size_t n = sh.sh_size / sizeof(Elf32_Sym);
  out.resize(n);
  const Elf32_Sym *syms = static_cast<const Elf32_Sym *>(data->d_buf);
  for (size_t i = 1; i < n; ++i) {
    const Elf32_Sym &s = syms[i];
    InputFile::RawSymbol &r = out[i];
    if (!table_string(data_, strtab, s.st_name, r.name)) {
      error("%s: symbol %zu has a bad name offset", display_.c_str(), i);
      return false;
    }
    r.value = s.st_value;
    r.size = s.st_size;
    r.info = s.st_info;
    r.shndx = s.st_shndx;
    if (r.shndx == SHN_XINDEX) {
      error("%s: symbol `%s' uses extended section indices, which are not supported",
            display_.c_str(), r.name.c_str());
      return false;
    }
    if (r.shndx != SHN_UNDEF && r.shndx < SHN_LORESERVE && r.shndx >= shdrs_.size()) {
      error("%s: symbol `%s' names section %u, which does not exist", display_.c_str(),
            r.name.c_str(), unsigned(r.shndx));
      return false;
    }
  }
  return true;
}

bool ObjectReader::read_object(InputFile &file) {
  file.big_endian = static_cast<unsigned char>(data_[EI_DATA]) == ELFDATA2MSB;
  file.arch = ehdr_.e_flags & 0xF;
  if (file.arch > 5) {
    error("%s: unknown core generation %u in the ELF flags", display_.c_str(), file.arch);
    return false;
  }
  size_t shstrndx = 0;
  if (elf_getshdrstrndx(elf_, &shstrndx) != 0 ||
      (shdrs_.size() > 0 && (shstrndx == 0 || shstrndx >= shdrs_.size() ||
                             shdrs_[shstrndx].sh_type != SHT_STRTAB)))
    return bad("bad section name string table");

  std::vector<InputSection *> by_index(shdrs_.size(), nullptr);
  for (size_t i = 1; i < shdrs_.size(); ++i) {
    const Elf32_Shdr &h = shdrs_[i];
    if (is_link_table(h.sh_type) && !(h.sh_type == SHT_STRTAB && (h.sh_flags & SHF_ALLOC)))
      continue;
    auto sec = std::make_unique<InputSection>();
    sec->file = &file;
    if (!table_string(data_, shdrs_[shstrndx], h.sh_name, sec->name)) {
      error("%s: section %zu has a bad name offset", display_.c_str(), i);
      return false;
    }
    sec->type = h.sh_type;
    sec->flags = h.sh_flags;
    sec->index = unsigned(i);
    sec->octets = h.sh_size;
    sec->opu = section_octets_per_unit(file.arch, h.sh_flags);
    uint32_t align = h.sh_addralign;
    if (align > 1) {
      if (align & (align - 1)) {
        error("%s: section `%s' has an alignment that is not a power of 2", display_.c_str(),
              sec->name.c_str());
        return false;
      }
      while ((1u << sec->align_power) < align)
        ++sec->align_power;
    }
    if (h.sh_type != SHT_NOBITS)
      sec->contents.assign(data_ + h.sh_offset, data_ + h.sh_offset + h.sh_size);
    by_index[i] = sec.get();
    file.sections.push_back(std::move(sec));
  }

  if (!load_symbols(file.raw_symbols))
    return false;
  for (auto &r : file.raw_symbols)
    if (r.shndx != SHN_UNDEF && r.shndx < SHN_LORESERVE)
      r.section = by_index[r.shndx];

  // Relocations.
  for (size_t i = 1; i < shdrs_.size(); ++i) {
    const Elf32_Shdr &h = shdrs_[i];
    if (h.sh_type == SHT_REL) {
      error("%s: REL relocation sections are not supported (use RELA)", display_.c_str());
      return false;
    }
    if (h.sh_type != SHT_RELA)
      continue;
    if (h.sh_info == 0 || h.sh_info >= shdrs_.size() || !by_index[h.sh_info]) {
      error("%s: relocation section %zu applies to no section", display_.c_str(), i);
      return false;
    }
    if (h.sh_link != symtab_ || !symtab_) {
      error("%s: relocation section %zu does not use the symbol table", display_.c_str(), i);
      return false;
    }
    if (h.sh_entsize != sizeof(Elf32_Rela) || h.sh_size % sizeof(Elf32_Rela) != 0) {
      error("%s: relocation section %zu has a bad entry size", display_.c_str(), i);
      return false;
    }
    InputSection *target = by_index[h.sh_info];
    Elf_Data *data = elf_getdata(elf_getscn(elf_, i), nullptr);
    if (!data || (h.sh_size && (!data->d_buf || data->d_size < h.sh_size))) {
      error("%s: cannot read relocation section %zu: %s", display_.c_str(), i, elf_message());
      return false;
    }
    const Elf32_Rela *relas = static_cast<const Elf32_Rela *>(data->d_buf);
    size_t n = h.sh_size / sizeof(Elf32_Rela);
    for (size_t k = 0; k < n; ++k) {
      Reloc r;
      r.offset = relas[k].r_offset;
      r.type = ELF32_R_TYPE(relas[k].r_info);
      r.symbol_index = ELF32_R_SYM(relas[k].r_info);
      r.addend = relas[k].r_addend;
      if (r.symbol_index >= file.raw_symbols.size()) {
        error("%s: relocation %zu of section `%s' names symbol %u, which does not exist",
              display_.c_str(), k, target->name.c_str(), r.symbol_index);
        return false;
      }
      if (r.type > reloc_prefix_pcrel) {
        error("%s: unsupported relocation type %u in section `%s'", display_.c_str(), r.type,
              target->name.c_str());
        return false;
      }
      uint64_t need = (r.type == reloc_abs32 || r.type == reloc_pcrel) ? 4 : 0;
      if (r.offset > target->octets || need > target->octets - r.offset) {
        error("%s: relocation at offset 0x%x lies outside section `%s'", display_.c_str(),
              r.offset, target->name.c_str());
        return false;
      }
      target->relocs.push_back(r);
    }
  }
  return true;
}

bool ObjectReader::read_globals(std::vector<std::pair<std::string, uint64_t>> &symbols) {
  std::vector<InputFile::RawSymbol> raw;
  if (!load_symbols(raw))
    return false;
  for (size_t i = 1; i < raw.size(); ++i) {
    unsigned bind = ELF32_ST_BIND(raw[i].info);
    if ((bind == STB_GLOBAL || bind == STB_WEAK) && raw[i].shndx != SHN_UNDEF)
      symbols.emplace_back(raw[i].name, raw[i].value);
  }
  return true;
}

bool read_object_file(const std::string &display, char *data, size_t size, InputFile &file) {
  ObjectReader reader(display, data, size, false);
  return reader.open() && reader.read_object(file);
}

// Parses a decimal field of an archive member header.
bool header_number(const char *field, size_t width, uint64_t &value) {
  value = 0;
  size_t i = 0;
  while (i < width && field[i] == ' ')
    ++i;
  bool digits = false;
  for (; i < width && field[i] >= '0' && field[i] <= '9'; ++i) {
    digits = true;
    value = value * 10 + unsigned(field[i] - '0');
    if (value > (uint64_t(1) << 40))
      return false;
  }
  for (; i < width; ++i)
    if (field[i] != ' ')
      return false;
  return digits;
}

bool read_archive(const std::string &path, std::vector<char> &bytes, InputItem &item) {
  const size_t magic = 8;
  size_t pos = magic;
  std::string long_names;
  bool ok = true;
  while (pos < bytes.size()) {
    if (bytes.size() - pos < 60) {
      error("%s: truncated archive member header", path.c_str());
      return false;
    }
    const char *h = bytes.data() + pos;
    uint64_t size = 0;
    if (std::memcmp(h + 58, "`\n", 2) != 0 || !header_number(h + 48, 10, size)) {
      error("%s: bad archive member header at offset %zu", path.c_str(), pos);
      return false;
    }
    size_t data_pos = pos + 60;
    if (size > bytes.size() - data_pos) {
      error("%s: archive member at offset %zu runs past the end of the file", path.c_str(), pos);
      return false;
    }
    std::string raw(h, 16);
    while (!raw.empty() && raw.back() == ' ')
      raw.pop_back();
    size_t member_pos = data_pos;
    uint64_t member_size = size;
    std::string name;
    bool skip = false;
    if (raw == "/" || raw == "/SYM64/" || raw == "__.SYMDEF" || raw == "__.SYMDEF SORTED") {
      skip = true;
    } else if (raw == "//") {
      long_names.assign(bytes.data() + data_pos, size);
      skip = true;
    } else if (raw.size() > 1 && raw[0] == '/' && raw[1] >= '0' && raw[1] <= '9') {
      uint64_t offset = 0;
      if (!header_number(raw.c_str() + 1, raw.size() - 1, offset) ||
          offset >= long_names.size()) {
        error("%s: bad long member name at offset %zu", path.c_str(), pos);
        return false;
      }
      size_t end = long_names.find('\n', offset);
      if (end == std::string::npos)
        end = long_names.size();
      name = long_names.substr(offset, end - offset);
      if (!name.empty() && name.back() == '/')
        name.pop_back();
    } else if (raw.rfind("#1/", 0) == 0) {
      uint64_t n = 0;
      if (!header_number(raw.c_str() + 3, raw.size() - 3, n) || n > size) {
        error("%s: bad member name at offset %zu", path.c_str(), pos);
        return false;
      }
      name.assign(bytes.data() + data_pos, n);
      name = name.c_str(); // the name may be padded with NULs
      member_pos += n;
      member_size -= n;
    } else {
      name = raw;
      if (!name.empty() && name.back() == '/')
        name.pop_back();
    }
    if (!skip) {
      auto file = std::make_unique<InputFile>();
      file->path = path;
      file->member = name;
      file->in_archive = true;
      file->display = path + "(" + name + ")";
      file->match_name = name;
      file->whole_archive = item.whole_archive;
      file->group = item.group;
      // ar aligns members to 2 only, and libelf reads the headers in
      // place: the member is read from a copy of its own, aligned for them.
      std::vector<char> member(bytes.begin() + member_pos,
                               bytes.begin() + member_pos + member_size);
      if (!is_elf(member.data(), member.size())) {
        error("%s: not an object file", file->display.c_str());
        ok = false;
      } else if (read_object_file(file->display, member.data(), member.size(), *file)) {
        item.files.push_back(std::move(file));
      } else {
        ok = false;
      }
    }
    pos = data_pos + size + (size & 1);
  }
  return ok;
}

} // namespace

bool read_input(const InputArg &arg, InputItem &item) {
  item.path = arg.path;
  item.whole_archive = arg.whole_archive;
  item.group = arg.group;
  std::vector<char> bytes;
  if (!read_file(arg.path, bytes))
    return false;
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), "!<arch>\n", 8) == 0) {
    item.archive = true;
    return read_archive(arg.path, bytes, item);
  }
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), "!<thin>\n", 8) == 0) {
    error("%s: thin archives are not supported", arg.path.c_str());
    return false;
  }
  if (!is_elf(bytes.data(), bytes.size())) {
    error("%s: file format not recognized: neither an object nor an archive", arg.path.c_str());
    return false;
  }
  auto file = std::make_unique<InputFile>();
  file->path = arg.path;
  file->display = arg.path;
  file->match_name = arg.path;
  file->group = arg.group;
  if (!read_object_file(arg.path, bytes.data(), bytes.size(), *file))
    return false;
  item.files.push_back(std::move(file));
  return true;
}

bool read_just_symbols(const std::string &path,
                       std::vector<std::pair<std::string, uint64_t>> &symbols) {
  std::vector<char> bytes;
  if (!read_file(path, bytes))
    return false;
  if (!is_elf(bytes.data(), bytes.size())) {
    error("%s: file format not recognized: not an ELF file", path.c_str());
    return false;
  }
  ObjectReader reader(path, bytes.data(), bytes.size(), true);
  return reader.open() && reader.read_globals(symbols);
}

void init_libelf() {
  elf_version(EV_CURRENT);
}

} // namespace vld
