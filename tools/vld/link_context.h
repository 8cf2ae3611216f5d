#ifndef VLD_LINK_CONTEXT_H
#define VLD_LINK_CONTEXT_H

#include "link_model.h"
#include "options.h"
#include "script_model.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

// Everything one link works on, handed from step to step.

namespace vld {

// One step of the SECTIONS walk: a symbol assignment or an output section,
// in script order with orphan sections inserted where they belong.
struct LayoutStep {
  const Assignment *assign = nullptr;
  OutputSectionCommand *output = nullptr;
  uint64_t dot_after = 0; // layout result of an assignment: `.` after it (for the map)
};

struct LinkContext {
  const Options &options;
  Script &script;
  SymbolTable &symbols;
  std::vector<InputFile *> files; // included files, in link order
  unsigned arch = 0;
  bool big_endian = true;

  std::unique_ptr<InputFile> synthetic_file; // holds the checksum section
  InputSection *checksum = nullptr;

  std::vector<std::unique_ptr<OutputSectionCommand>> orphan_sections;
  std::vector<LayoutStep> steps;
  std::vector<OutputSectionCommand *> outputs; // every output section, in step order
  std::vector<Assignment> defsyms;             // --defsym, evaluated first
  std::vector<InputSection *> gc_removed;      // for the map file
  std::set<std::string> script_used;           // names the script's expressions read

  LinkContext(const Options &o, Script &s, SymbolTable &t) : options(o), script(s), symbols(t) {}

  MemoryRegion *region(const std::string &name) {
    for (MemoryRegion &r : script.regions)
      if (r.name == name)
        return &r;
    return nullptr;
  }
};

} // namespace vld

#endif
