#ifndef VLD_SYMBOLS_H
#define VLD_SYMBOLS_H

#include "input_files.h"
#include "link_model.h"
#include "options.h"

#include <set>
#include <string>
#include <vector>

// Symbol resolution: which objects and archive members take part in the
// link, and what every global name stands for.

namespace vld {

struct ResolveInput {
  const Options &options;
  // Names the script or --defsym define; they satisfy references and pull
  // no archive member.
  const std::set<std::string> &assigned_names;
  std::string entry; // the entry symbol, or empty
  std::vector<std::pair<std::string, uint64_t>> just_symbols;
};

// Includes every object, the archive members that define a symbol still
// undefined (every member under --whole-archive; groups are searched again
// until nothing new is pulled), and fills `table`. `files` receives the
// included files in link order: command-line order, archive members in
// archive order. Reports multiple definitions.
void resolve_symbols(std::vector<InputItem> &items, const ResolveInput &in, SymbolTable &table,
                     std::vector<InputFile *> &files);

// Reports the symbols still undefined, as --unresolved-symbols asks. A
// symbol that only relocations of sections dropped by --gc-sections refer
// to is not reported (the first file with a live reference is named).
void report_undefined(const SymbolTable &table, const ResolveInput &in,
                      const std::vector<InputFile *> &files);

} // namespace vld

#endif
