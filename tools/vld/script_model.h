#ifndef VLD_SCRIPT_MODEL_H
#define VLD_SCRIPT_MODEL_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What a linker script says, as parsed. The layout step also records its
// results on the output-section commands (address, size, section index).

namespace vld {

struct InputSection;

struct Expr {
  enum Kind { Number, Symbol, Dot, Unary, Binary, Ternary, Call };
  Kind kind = Number;
  uint64_t number = 0;
  std::string name; // symbol name, operator or function name
  std::vector<std::unique_ptr<Expr>> args;
  int line = 0;
};
using ExprPtr = std::unique_ptr<Expr>;

struct Assignment {
  std::string symbol; // "." for the location counter
  std::string op;     // "=", "+=", "-=", "*=", "/=", "<<=", ">>=", "&=", "|="
  ExprPtr value;
  bool provide = false;
  int line = 0;
};

// A wildcard pattern as written, and whether it holds any wildcard that is
// not escaped; `literal` is the name it matches when it holds none.
struct Pattern {
  std::string text;
  bool wild = false;
  std::string literal;
};

struct InputDescription {
  Pattern file;
  std::vector<Pattern> sections; // empty: every section of the matching files
  bool keep = false;
  int line = 0;
  std::vector<InputSection *> matched; // in input order
};

struct DataStatement {
  unsigned octets = 4; // BYTE 1, SHORT 2, LONG 4, QUAD 8
  ExprPtr value;
  int line = 0;
  uint64_t evaluated = 0; // set by the layout
  uint64_t address = 0;   // in addressable units, set by the layout
};

struct OutputStatement {
  enum Kind { Assign, Input, Data, Fill };
  Kind kind = Assign;
  Assignment assign;
  InputDescription input;
  DataStatement data;
  ExprPtr fill;
  uint64_t dot_after = 0; // layout result of an assignment: `.` after it (for the map)
};

enum class OutputType { Normal, NoLoad, Info };

struct OutputSectionCommand {
  std::string name;
  ExprPtr address;
  ExprPtr align;
  OutputType type = OutputType::Normal;
  std::vector<OutputStatement> statements;
  std::string region;
  int region_line = 0;
  std::vector<std::string> phdrs;
  int line = 0;
  bool discard = false; // /DISCARD/
  bool orphan = false;

  // Layout results.
  uint64_t address_value = 0; // in addressable units
  uint64_t size_units = 0;
  unsigned octets_per_unit = 1;
  uint32_t flags = 0; // ELF section flags gathered from the inputs
  bool nobits = false;
  bool keep_when_empty = false;
  bool present = false;
  unsigned elf_index = 0;
  std::vector<std::string> segments; // resolved phdr list (inherited when not given)
};

struct SectionsCommand {
  enum Kind { Assign, Output };
  Kind kind = Assign;
  Assignment assign;
  std::unique_ptr<OutputSectionCommand> output;
};

struct MemoryRegion {
  std::string name;
  uint64_t origin = 0;
  uint64_t length = 0;
  int line = 0;
  // Attributes "(rwxail!)": a section without "> REGION" goes into the first
  // region having one of its properties and none of the negated ones.
  enum : unsigned {
    attr_alloc = 1,
    attr_readonly = 2,
    attr_data = 4,
    attr_code = 8,
    attr_load = 16
  };
  unsigned attrs = 0, not_attrs = 0;
  // Layout state.
  uint64_t current = 0;
};

struct PhdrCommand {
  std::string name;
  uint32_t type = 1;
  bool has_flags = false;
  uint32_t flags = 0;
  int line = 0;
};

struct Script {
  std::string path;
  std::string arch;
  std::string entry;
  std::string checksum_section;
  std::vector<MemoryRegion> regions;
  std::vector<PhdrCommand> phdrs;
  std::vector<SectionsCommand> commands;
  bool has_sections = false;
};

} // namespace vld

#endif
