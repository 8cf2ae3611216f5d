#include "relax.h"

#include "messages.h"

#include <algorithm>
#include <elf.h>
#include <unordered_map>
#include <unordered_set>

namespace vld {

namespace {

struct Cut {
  uint64_t at;   // octet offset of the prefix
  uint64_t size; // octets removed
};

// New offset of an old octet offset: every cut that starts before it is
// subtracted; an offset inside a cut moves to the cut's start.
uint64_t moved(const std::vector<Cut> &cuts, const std::vector<uint64_t> &removed_before,
               uint64_t offset) {
  auto it = std::upper_bound(cuts.begin(), cuts.end(), offset,
                             [](uint64_t o, const Cut &c) { return o <= c.at; });
  // `it` is the first cut at or after `offset`; cuts before it start earlier.
  size_t n = size_t(it - cuts.begin());
  if (n == 0)
    return offset;
  const Cut &last = cuts[n - 1];
  uint64_t before = removed_before[n - 1];
  if (offset < last.at + last.size)
    return last.at - before;
  return offset - before - last.size;
}

void relax_section(InputSection &sec, RelaxMode mode,
                   std::vector<std::pair<InputSection *, std::vector<Cut>>> &done) {
  unsigned prefix = (sec.flags & (flag_tersa | flag_tersa2)) ? 2 : 4;
  std::vector<Cut> cuts;
  std::vector<Reloc> relocs = sec.relocs;
  std::stable_sort(relocs.begin(), relocs.end(),
                   [](const Reloc &a, const Reloc &b) { return a.offset < b.offset; });
  for (const Reloc &r : relocs) {
    bool removable = r.type == reloc_prefix_pcrel || (mode == RelaxMode::All && r.type == reloc_prefix_abs);
    if (!removable)
      continue;
    if (r.offset > sec.octets || prefix > sec.octets - r.offset) {
      error("%s: prefix at offset 0x%x runs past the end of section `%s'",
            sec.file->display.c_str(), r.offset, sec.name.c_str());
      continue;
    }
    if (!cuts.empty() && r.offset < cuts.back().at + cuts.back().size)
      continue; // overlaps the prefix just removed
    cuts.push_back({r.offset, prefix});
  }
  if (cuts.empty())
    return;
  std::vector<uint64_t> removed_before(cuts.size());
  uint64_t total = 0;
  for (size_t i = 0; i < cuts.size(); ++i) {
    removed_before[i] = total;
    total += cuts[i].size;
  }
  if (!sec.nobits()) {
    std::vector<uint8_t> out;
    out.reserve(sec.contents.size() - total);
    uint64_t from = 0;
    for (const Cut &c : cuts) {
      out.insert(out.end(), sec.contents.begin() + from, sec.contents.begin() + c.at);
      from = c.at + c.size;
    }
    out.insert(out.end(), sec.contents.begin() + from, sec.contents.end());
    sec.contents = std::move(out);
  }
  if (total && !sec.octets_before_relax)
    sec.octets_before_relax = sec.octets;
  sec.octets -= total;

  std::vector<Reloc> kept;
  for (const Reloc &r : sec.relocs) {
    bool cut_here = false;
    for (auto it = std::lower_bound(cuts.begin(), cuts.end(), r.offset,
                                    [](const Cut &c, uint64_t o) { return c.at + c.size <= o; });
         it != cuts.end() && it->at <= r.offset; ++it)
      cut_here = true;
    if (cut_here)
      continue; // the prefix itself, or a field inside a removed prefix
    Reloc m = r;
    m.offset = uint32_t(moved(cuts, removed_before, r.offset));
    kept.push_back(m);
  }
  sec.relocs = std::move(kept);
  done.emplace_back(&sec, std::move(cuts));
}

} // namespace

void relax_sections(LinkContext &ctx) {
  RelaxMode mode = ctx.options.relax;
  if (mode == RelaxMode::None)
    return;
  std::unordered_set<const Symbol *> moved_globals;
  for (InputFile *f : ctx.files) {
    std::vector<std::pair<InputSection *, std::vector<Cut>>> done;
    for (auto &s : f->sections)
      if (s->live && s->code() && s->alloc())
        relax_section(*s, mode, done);
    if (done.empty())
      continue;
    // Symbols of the file that point into a shrunken section move too;
    // so do the places that relocations against its section symbol name.
    struct Shrunk {
      const std::vector<Cut> *cuts;
      std::vector<uint64_t> removed_before;
      unsigned opu;
    };
    std::unordered_map<const InputSection *, Shrunk> shrunk;
    for (auto &[sec, cuts] : done) {
      Shrunk &sh = shrunk[sec];
      sh.cuts = &cuts;
      sh.opu = sec->opu;
      uint64_t total = 0;
      for (const Cut &c : cuts) {
        sh.removed_before.push_back(total);
        total += c.size;
      }
    }
    auto move_units = [&](const InputSection *sec, uint64_t &units) {
      auto it = shrunk.find(sec);
      if (it == shrunk.end())
        return;
      const Shrunk &sh = it->second;
      units = moved(*sh.cuts, sh.removed_before, units * sh.opu) / sh.opu;
    };
    for (auto &raw : f->raw_symbols)
      if (raw.section)
        move_units(raw.section, raw.value);
    for (SymbolRef &ref : f->symbols)
      if (!ref.global && ref.section && !ref.is_section_symbol)
        move_units(ref.section, ref.value);
    for (LocalSymbol &l : f->locals)
      if (l.section)
        move_units(l.section, l.value);
    for (SymbolRef &ref : f->symbols) {
      Symbol *g = ref.global;
      if (g && g->file == f && g->section && !g->from_script) {
        // A global appears once per file that names it; move it only once.
        if (!moved_globals.insert(g).second)
          continue;
        move_units(g->section, g->value);
      }
    }
    // Addends of relocations against a section symbol are places in it.
    for (auto &other : f->sections)
      for (Reloc &r : other->relocs) {
        const SymbolRef &ref = f->symbols[r.symbol_index];
        if (!ref.global && ref.is_section_symbol && ref.section && r.addend >= 0) {
          uint64_t a = uint64_t(r.addend);
          move_units(ref.section, a);
          r.addend = int64_t(a);
        }
      }
  }
}

} // namespace vld
