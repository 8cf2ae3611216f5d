// Writing a description as an ELF32 relocatable object with libelf.
//
// The file layout is fixed here rather than left to libelf, so the output
// is the same bytes for the same description and a large alignment power
// does not blow up the file: section contents follow the ELF header in
// section order, each at an offset aligned to its alignment (at most 16),
// and the section header table comes last.
#include "writer.h"

#include <gelf.h>
#include <libelf.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace {

constexpr uint16_t dsp_machine = 219;

// A string table under construction; offset 0 is the empty string.
class StringTable {
public:
  StringTable() : bytes(1, '\0') {}
  uint32_t add(const std::string &s) {
    if (s.empty())
      return 0;
    auto [it, inserted] = offsets.emplace(s, static_cast<uint32_t>(bytes.size()));
    if (inserted)
      bytes.insert(bytes.end(), s.begin(), s.end()), bytes.push_back('\0');
    return it->second;
  }
  std::vector<char> bytes;

private:
  std::map<std::string, uint32_t> offsets;
};

struct ElfCloser {
  void operator()(Elf *e) const { elf_end(e); }
};

std::string elf_message() { return elf_errmsg(-1); }

uint32_t align_up(uint32_t offset, uint32_t alignment) {
  return (offset + alignment - 1) / alignment * alignment;
}

}  // namespace

bool write_object(const Description &desc, int fd, std::string &message) {
  if (elf_version(EV_CURRENT) == EV_NONE) {
    message = elf_message();
    return false;
  }
  std::unique_ptr<Elf, ElfCloser> elf(elf_begin(fd, ELF_C_WRITE, nullptr));
  if (!elf) {
    message = elf_message();
    return false;
  }
  elf_flagelf(elf.get(), ELF_C_SET, ELF_F_LAYOUT);

  Elf32_Ehdr *ehdr = elf32_newehdr(elf.get());
  if (!ehdr) {
    message = elf_message();
    return false;
  }
  ehdr->e_ident[EI_DATA] = desc.little_endian ? ELFDATA2LSB : ELFDATA2MSB;
  ehdr->e_ident[EI_OSABI] = ELFOSABI_NONE;
  ehdr->e_type = ET_REL;
  ehdr->e_machine = dsp_machine;
  ehdr->e_version = EV_CURRENT;
  ehdr->e_flags = desc.arch;

  // Section indices: 1..n the described sections, then one .rela section per
  // relocated section (in section order), then .symtab, .strtab, .shstrtab.
  const size_t n_user = desc.sections.size();
  std::vector<size_t> relocated;  // user section indices that have relocations
  for (size_t i = 0; i < n_user; ++i)
    if (std::any_of(desc.relocs.begin(), desc.relocs.end(),
                    [&](const RelocDesc &r) { return r.section == i; }))
      relocated.push_back(i);
  const size_t symtab_index = 1 + n_user + relocated.size();
  const size_t strtab_index = symtab_index + 1;
  const size_t shstrtab_index = strtab_index + 1;
  if (shstrtab_index >= SHN_LORESERVE) {
    message = "too many sections";
    return false;
  }

  // Symbols: the null symbol, section symbols of sections that relocations
  // name directly, the local symbols, then the global and undefined ones.
  StringTable strtab;
  std::vector<Elf32_Sym> symbols(1);
  std::map<size_t, uint32_t> section_symbol;  // user section -> symbol index
  for (const RelocDesc &r : desc.relocs) {
    if (r.symbol || section_symbol.count(r.symbol_section))
      continue;
    section_symbol[r.symbol_section] = 0;
  }
  for (auto &[section, index] : section_symbol) {
    Elf32_Sym sym{};
    sym.st_info = ELF32_ST_INFO(STB_LOCAL, STT_SECTION);
    sym.st_shndx = static_cast<Elf32_Half>(1 + section);
    index = static_cast<uint32_t>(symbols.size());
    symbols.push_back(sym);
  }
  std::vector<uint32_t> symbol_number(desc.symbols.size());
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < desc.symbols.size(); ++i) {
      const SymbolDesc &s = desc.symbols[i];
      if ((s.binding == Binding::Local) != (pass == 0))
        continue;
      Elf32_Sym sym{};
      sym.st_name = strtab.add(s.name);
      if (s.binding == Binding::Undefined) {
        sym.st_info = ELF32_ST_INFO(STB_GLOBAL, STT_NOTYPE);
        sym.st_shndx = SHN_UNDEF;
      } else {
        sym.st_info =
            ELF32_ST_INFO(s.binding == Binding::Local ? STB_LOCAL : STB_GLOBAL, STT_NOTYPE);
        sym.st_shndx = static_cast<Elf32_Half>(1 + s.section);
        sym.st_value = s.value;
      }
      symbol_number[i] = static_cast<uint32_t>(symbols.size());
      symbols.push_back(sym);
    }
  }
  uint32_t first_global = 1 + static_cast<uint32_t>(section_symbol.size());
  for (const SymbolDesc &s : desc.symbols)
    first_global += s.binding == Binding::Local;

  std::vector<std::vector<Elf32_Rela>> relas(relocated.size());
  for (size_t k = 0; k < relocated.size(); ++k)
    for (const RelocDesc &r : desc.relocs)
      if (r.section == relocated[k]) {
        uint32_t sym = r.symbol ? symbol_number[*r.symbol] : section_symbol[r.symbol_section];
        relas[k].push_back({r.offset, ELF32_R_INFO(sym, r.type), r.addend});
      }

  StringTable shstrtab;
  uint32_t offset = sizeof(Elf32_Ehdr);
  auto add_section = [&](const std::string &name, uint32_t type, uint32_t flags, uint32_t align,
                         const void *buf, uint32_t size, Elf_Type data_type, uint32_t file_size,
                         uint32_t link, uint32_t info, uint32_t entsize) -> bool {
    Elf_Scn *scn = elf_newscn(elf.get());
    if (!scn)
      return false;
    Elf32_Shdr *shdr = elf32_getshdr(scn);
    if (!shdr)
      return false;
    shdr->sh_name = shstrtab.add(name);
    shdr->sh_type = type;
    shdr->sh_flags = flags;
    shdr->sh_addralign = align;
    shdr->sh_link = link;
    shdr->sh_info = info;
    shdr->sh_entsize = entsize;
    offset = align_up(offset, std::clamp<uint32_t>(align, 1, 16));
    shdr->sh_offset = offset;
    shdr->sh_size = size;
    if (type != SHT_NOBITS)
      offset += file_size;
    Elf_Data *data = elf_newdata(scn);
    if (!data)
      return false;
    data->d_buf = const_cast<void *>(buf);
    data->d_size = type == SHT_NOBITS ? size : file_size;
    data->d_type = data_type;
    data->d_align = 1;
    data->d_off = 0;
    data->d_version = EV_CURRENT;
    return true;
  };

  bool ok = true;
  for (const SectionDesc &s : desc.sections)
    ok = ok && add_section(s.name, s.nobits ? SHT_NOBITS : SHT_PROGBITS, s.flags,
                           uint32_t(1) << s.align_power, s.nobits ? nullptr : s.bytes.data(),
                           s.size, ELF_T_BYTE, s.nobits ? 0 : s.size, 0, 0, 0);
  for (size_t k = 0; k < relocated.size(); ++k) {
    uint32_t bytes = static_cast<uint32_t>(relas[k].size() * sizeof(Elf32_Rela));
    ok = ok && add_section(".rela" + desc.sections[relocated[k]].name, SHT_RELA, SHF_INFO_LINK, 4,
                           relas[k].data(), bytes, ELF_T_RELA, bytes,
                           static_cast<uint32_t>(symtab_index),
                           static_cast<uint32_t>(1 + relocated[k]), sizeof(Elf32_Rela));
  }
  uint32_t symtab_bytes = static_cast<uint32_t>(symbols.size() * sizeof(Elf32_Sym));
  ok = ok && add_section(".symtab", SHT_SYMTAB, 0, 4, symbols.data(), symtab_bytes, ELF_T_SYM,
                         symtab_bytes, static_cast<uint32_t>(strtab_index), first_global,
                         sizeof(Elf32_Sym));
  ok = ok && add_section(".strtab", SHT_STRTAB, 0, 1, strtab.bytes.data(),
                         static_cast<uint32_t>(strtab.bytes.size()), ELF_T_BYTE,
                         static_cast<uint32_t>(strtab.bytes.size()), 0, 0, 0);
  // .shstrtab names itself, so its own name goes in before its size is taken.
  shstrtab.add(".shstrtab");
  ok = ok && add_section(".shstrtab", SHT_STRTAB, 0, 1, shstrtab.bytes.data(),
                         static_cast<uint32_t>(shstrtab.bytes.size()), ELF_T_BYTE,
                         static_cast<uint32_t>(shstrtab.bytes.size()), 0, 0, 0);
  if (!ok) {
    message = elf_message();
    return false;
  }
  ehdr->e_shstrndx = static_cast<Elf32_Half>(shstrtab_index);
  ehdr->e_shoff = align_up(offset, 4);
  ehdr->e_shentsize = sizeof(Elf32_Shdr);
  elf_flagehdr(elf.get(), ELF_C_SET, ELF_F_DIRTY);
  if (elf_update(elf.get(), ELF_C_WRITE) < 0) {
    message = elf_message();
    return false;
  }
  return true;
}
