#include "gc.h"

#include <elf.h>

namespace vld {

void collect_garbage(LinkContext &ctx, const std::set<std::string> &root_symbols) {
  std::vector<InputSection *> work;
  auto mark = [&](InputSection *s) {
    if (s && !s->live) {
      s->live = true;
      work.push_back(s);
    }
  };
  for (InputFile *f : ctx.files)
    for (auto &s : f->sections)
      s->live = !s->alloc();
  for (InputFile *f : ctx.files)
    for (auto &s : f->sections)
      if (s->alloc() && (s->keep || s->type == SHT_NOTE))
        mark(s.get());
  // Non-allocated sections stay, but their relocations keep nothing alive.
  if (ctx.checksum)
    ctx.checksum->live = true;
  auto mark_symbol = [&](const std::string &name) {
    if (Symbol *s = ctx.symbols.find(name); s && s->defined)
      mark(s->section);
  };
  if (!ctx.script.entry.empty())
    mark_symbol(ctx.script.entry);
  for (const std::string &name : root_symbols)
    mark_symbol(name);

  while (!work.empty()) {
    InputSection *s = work.back();
    work.pop_back();
    for (const Reloc &r : s->relocs) {
      const SymbolRef &ref = s->file->symbols[r.symbol_index];
      if (ref.global)
        mark(ref.global->defined ? ref.global->section : nullptr);
      else
        mark(ref.section);
    }
  }
  for (InputFile *f : ctx.files)
    for (auto &s : f->sections)
      if (!s->live)
        ctx.gc_removed.push_back(s.get());
}

} // namespace vld
