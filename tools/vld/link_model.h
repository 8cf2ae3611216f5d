#ifndef VLD_LINK_MODEL_H
#define VLD_LINK_MODEL_H

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The objects of one link: input files with their sections, relocations
// and symbols, and the global symbol table.

namespace vld {

struct InputFile;
struct InputSection;
struct OutputSectionCommand;
struct Symbol;

// ELF values of the DSP's object convention.
constexpr uint16_t machine_dsp = 219;
constexpr uint32_t flag_private = 0x20000000;
constexpr uint32_t flag_tersa = 0x80000000;
constexpr uint32_t flag_tersa2 = 0x40000000;
constexpr uint32_t reloc_none = 0, reloc_abs32 = 1, reloc_pcrel = 2, reloc_prefix_abs = 3,
                   reloc_prefix_pcrel = 4;

// Octets per addressable unit of an object of core generation `arch`.
inline unsigned octets_per_unit(unsigned arch) {
  return (arch == 1 || arch == 2 || arch == 3 || arch == 5) ? 4 : 1;
}
// The same for a section with ELF flags `flags`.
unsigned section_octets_per_unit(unsigned arch, uint32_t sh_flags);

// What a relocation refers to: a global symbol, or a place in a section of
// its own file (a local or section symbol), or an absolute value.
struct SymbolRef {
  Symbol *global = nullptr;
  InputSection *section = nullptr;
  uint64_t value = 0; // in addressable units, relative to `section` when set
  bool is_section_symbol = false;
  bool defined = true; // false for an undefined local (bad input)
};

struct Reloc {
  uint32_t offset = 0; // octets within the section
  uint32_t type = 0;
  uint32_t symbol_index = 0; // in the file's symbol table
  int64_t addend = 0;
};

struct InputSection {
  InputFile *file = nullptr;
  std::string name;
  uint32_t type = 0;  // SHT_*
  uint32_t flags = 0; // SHF_* and the DSP's processor bits
  uint32_t align_power = 0;
  uint64_t octets = 0; // size in octets (after relaxation)
  uint64_t octets_before_relax = 0; // set when relaxation shrank the section (for the map)
  unsigned opu = 1;    // octets per addressable unit
  unsigned index = 0;  // section index in its file
  std::vector<uint8_t> contents; // empty for SHT_NOBITS
  std::vector<Reloc> relocs;
  bool synthetic = false; // made by vld (the checksum)

  // Link state.
  bool live = true;
  bool keep = false;
  bool assigned = false;
  OutputSectionCommand *output = nullptr;
  uint64_t address = 0; // in addressable units

  uint64_t units() const { return (octets + opu - 1) / opu; }
  bool alloc() const { return flags & 0x2; }
  bool code() const { return flags & 0x4; }
  bool nobits() const { return type == 8; }
};

struct LocalSymbol {
  std::string name;
  InputSection *section = nullptr; // null: absolute
  uint64_t value = 0;
  uint8_t info = 0;
  uint32_t size = 0;
};

struct InputFile {
  std::string path;   // as named on the command line
  std::string member; // member name inside an archive; empty for a plain object
  std::string display; // "path" or "lib.a(m.o)"
  std::string match_name; // what a file pattern of the script is matched against
  bool in_archive = false;
  bool included = false;
  bool whole_archive = false;
  int group = -1;
  bool big_endian = true;
  unsigned arch = 0;
  std::vector<std::unique_ptr<InputSection>> sections;
  // Per symbol-table index: what it resolves to.
  std::vector<SymbolRef> symbols;
  std::vector<LocalSymbol> locals;
  struct RawSymbol {
    std::string name;
    uint64_t value = 0;
    uint32_t size = 0;
    uint8_t info = 0;
    uint16_t shndx = 0;
    InputSection *section = nullptr; // the section `shndx` names, when vld keeps it
  };
  // The file's symbol table as read (index 0 is the null symbol).
  std::vector<RawSymbol> raw_symbols;
};

struct Symbol {
  std::string name;
  bool defined = false;
  bool weak = false;       // every definition/reference seen so far is weak
  bool referenced = false; // a strong undefined reference exists
  bool weak_ref = false;   // a weak undefined reference exists
  bool from_script = false;
  bool absolute = false;
  InputSection *section = nullptr;
  uint64_t value = 0; // units; relative to `section` when set
  InputFile *file = nullptr;   // defining file
  InputFile *first_ref = nullptr; // first file that referenced it
  uint8_t info = 0;
  uint32_t size = 0;
  unsigned out_index = 0;
  bool script_relative = false; // assigned inside an output section
  OutputSectionCommand *script_section = nullptr;

  uint64_t address() const;
};

struct SymbolTable {
  std::unordered_map<std::string, std::unique_ptr<Symbol>> map;
  std::vector<Symbol *> order; // in order of creation: the output order

  Symbol *find(const std::string &name) const {
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second.get();
  }
  Symbol *intern(const std::string &name) {
    auto &slot = map[name];
    if (!slot) {
      slot = std::make_unique<Symbol>();
      slot->name = name;
      order.push_back(slot.get());
    }
    return slot.get();
  }
};

// Address of a place given by a symbol reference, in units.
uint64_t ref_address(const SymbolRef &ref);

} // namespace vld

#endif
