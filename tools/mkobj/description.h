#ifndef VLINK_TOOLS_MKOBJ_DESCRIPTION_H
#define VLINK_TOOLS_MKOBJ_DESCRIPTION_H

// The parsed form of an object description: everything the writer needs,
// already checked, in the order the description gave it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SectionDesc {
  std::string name;
  bool nobits = false;
  uint32_t flags = 0;          // ELF section header flags
  uint32_t size = 0;           // sh_size in octets
  uint32_t align_power = 0;    // sh_addralign = 1 << align_power
  std::vector<uint8_t> bytes;  // contents of a progbits section (size bytes)
};

enum class Binding { Local, Global, Undefined };

struct SymbolDesc {
  std::string name;
  Binding binding = Binding::Local;
  size_t section = 0;  // index into Description::sections (defined symbols)
  uint32_t value = 0;  // in addressable units
};

struct RelocDesc {
  size_t section = 0;  // index into Description::sections
  uint32_t offset = 0;
  uint32_t type = 0;
  // Either a named symbol (index into Description::symbols) or, when the
  // name is only a section's, that section's section symbol.
  std::optional<size_t> symbol;
  size_t symbol_section = 0;
  int32_t addend = 0;
};

struct Description {
  bool little_endian = false;
  uint32_t arch = 0;
  std::vector<SectionDesc> sections;
  std::vector<SymbolDesc> symbols;
  std::vector<RelocDesc> relocs;
};

// Parses `text`, read from `filename`. On a malformed line prints
// "FILE:LINE: error: ..." to standard error and returns nothing.
std::optional<Description> parse_description(const std::string &text,
                                             const std::string &filename);

#endif
