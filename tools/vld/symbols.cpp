#include "symbols.h"

#include "messages.h"

#include <elf.h>

#include <unordered_map>

namespace vld {

namespace {

class Resolver {
public:
  Resolver(const ResolveInput &in, SymbolTable &table, std::vector<InputFile *> &files)
      : in_(in), table_(table), files_(files) {}

  void include(InputFile &file);
  bool needed(const std::string &name) const {
    Symbol *s = table_.find(name);
    return s && !s->defined && (s->referenced || name == in_.entry) &&
           !in_.assigned_names.count(name);
  }
  // Scans an archive until no member is pulled; true when one was.
  bool scan_archive(InputItem &item);

private:
  void define(Symbol &s, InputFile &file, const InputFile::RawSymbol &raw);

  const ResolveInput &in_;
  SymbolTable &table_;
  std::vector<InputFile *> &files_;
};

void Resolver::define(Symbol &s, InputFile &file, const InputFile::RawSymbol &raw) {
  bool weak = ELF32_ST_BIND(raw.info) == STB_WEAK;
  if (s.defined) {
    if (weak)
      return; // a weak definition never replaces another one
    if (!s.weak) {
      if (!in_.options.allow_multiple_definition)
        error("multiple definition of `%s': %s (first defined in %s)", s.name.c_str(),
              file.display.c_str(), s.file ? s.file->display.c_str() : "--just-symbols");
      return;
    }
  }
  s.defined = true;
  s.weak = weak;
  s.file = &file;
  s.section = raw.section;
  s.absolute = raw.section == nullptr;
  s.value = raw.value;
  s.info = raw.info;
  s.size = raw.size;
}

void Resolver::include(InputFile &file) {
  if (file.included)
    return;
  file.included = true;
  files_.push_back(&file);
  file.symbols.assign(file.raw_symbols.size(), SymbolRef{});
  for (size_t i = 1; i < file.raw_symbols.size(); ++i) {
    const InputFile::RawSymbol &raw = file.raw_symbols[i];
    SymbolRef &ref = file.symbols[i];
    unsigned bind = ELF32_ST_BIND(raw.info);
    unsigned type = ELF32_ST_TYPE(raw.info);
    if (bind == STB_LOCAL) {
      ref.section = raw.section;
      ref.value = raw.value;
      ref.is_section_symbol = type == STT_SECTION;
      ref.defined = raw.shndx != SHN_UNDEF;
      if (type != STT_SECTION && type != STT_FILE && !raw.name.empty() && ref.defined)
        file.locals.push_back({raw.name, raw.section, raw.value, raw.info, raw.size});
      continue;
    }
    if (raw.name.empty()) {
      ref.defined = false;
      continue;
    }
    Symbol *s = table_.intern(raw.name);
    ref.global = s;
    if (raw.shndx == SHN_UNDEF) {
      if (bind != STB_WEAK)
        s->referenced = true;
      else
        s->weak_ref = true;
      if (!s->first_ref)
        s->first_ref = &file;
    } else {
      define(*s, file, raw);
    }
  }
}

bool Resolver::scan_archive(InputItem &item) {
  bool pulled_any = false;
  if (item.whole_archive) {
    for (auto &f : item.files)
      if (!f->included) {
        include(*f);
        pulled_any = true;
      }
    return pulled_any;
  }
  for (;;) {
    bool pulled = false;
    for (auto &f : item.files) {
      if (f->included)
        continue;
      for (size_t i = 1; i < f->raw_symbols.size(); ++i) {
        const InputFile::RawSymbol &raw = f->raw_symbols[i];
        unsigned bind = ELF32_ST_BIND(raw.info);
        if (bind == STB_LOCAL || raw.shndx == SHN_UNDEF || raw.name.empty())
          continue;
        if (needed(raw.name)) {
          include(*f);
          pulled = pulled_any = true;
          break;
        }
      }
    }
    if (!pulled)
      return pulled_any;
  }
}

} // namespace

void resolve_symbols(std::vector<InputItem> &items, const ResolveInput &in, SymbolTable &table,
                     std::vector<InputFile *> &files) {
  Resolver resolver(in, table, files);
  for (const auto &[name, value] : in.just_symbols) {
    Symbol *s = table.intern(name);
    if (s->defined)
      continue;
    s->defined = true;
    s->absolute = true;
    s->value = value;
    s->info = ELF32_ST_INFO(STB_GLOBAL, STT_NOTYPE);
  }
  if (!in.entry.empty())
    table.intern(in.entry);

  for (size_t i = 0; i < items.size();) {
    if (items[i].group < 0) {
      if (items[i].archive)
        resolver.scan_archive(items[i]);
      else
        for (auto &f : items[i].files)
          resolver.include(*f);
      ++i;
      continue;
    }
    // A group: its members are searched again and again until a whole
    // round pulls nothing new.
    size_t end = i;
    while (end < items.size() && items[end].group == items[i].group)
      ++end;
    for (size_t k = i; k < end; ++k)
      if (!items[k].archive)
        for (auto &f : items[k].files)
          resolver.include(*f);
    for (bool again = true; again;) {
      again = false;
      for (size_t k = i; k < end; ++k)
        if (items[k].archive && resolver.scan_archive(items[k]))
          again = true;
    }
    i = end;
  }
  // Link order, as GNU ld walks its inputs: command-line order, and the
  // members of an archive in archive order, whenever they were pulled.
  files.clear();
  for (InputItem &item : items)
    for (auto &f : item.files)
      if (f->included)
        files.push_back(f.get());
}

void report_undefined(const SymbolTable &table, const ResolveInput &in,
                      const std::vector<InputFile *> &files) {
  UnresolvedMethod m = in.options.unresolved;
  // Every input is a regular object file: ignore-in-object-files ignores
  // them all, ignore-in-shared-libs reports them all.
  if (m == UnresolvedMethod::IgnoreAll || m == UnresolvedMethod::IgnoreInObjectFiles)
    return;
  struct Uses {
    bool by_reloc = false;
    const InputFile *live = nullptr; // first file with a kept relocation to it
  };
  std::unordered_map<const Symbol *, Uses> uses;
  for (const InputFile *f : files)
    for (const auto &sec : f->sections)
      for (const Reloc &r : sec->relocs) {
        const Symbol *s = f->symbols[r.symbol_index].global;
        if (!s || s->defined)
          continue;
        Uses &u = uses[s];
        u.by_reloc = true;
        if (sec->live && !u.live)
          u.live = f;
      }
  for (const Symbol *s : table.order) {
    if (s->defined || !s->referenced || in.assigned_names.count(s->name))
      continue;
    auto it = uses.find(s);
    const InputFile *where = s->first_ref;
    if (it != uses.end()) {
      if (!it->second.live)
        continue; // only dropped sections refer to it
      where = it->second.live;
    }
    error("%s: undefined reference to `%s'", where ? where->display.c_str() : "command line",
          s->name.c_str());
  }
}

} // namespace vld
