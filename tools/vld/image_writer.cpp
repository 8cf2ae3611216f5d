#include "image_writer.h"

#include "checksum.h"
#include "messages.h"
#include "relocate.h"

#include <algorithm>
#include <cinttypes>
#include <elf.h>
#include <map>
#include <unordered_map>

namespace vld {

namespace {

constexpr uint64_t max_image = uint64_t(1) << 30;

struct Out {
  OutputSectionCommand *os;
  std::vector<uint8_t> bytes; // contents; empty for NOBITS
  uint64_t octets = 0;        // sh_size
  uint64_t offset = 0;        // sh_offset
  bool placed_in_file = false;
};

class StringTable {
public:
  StringTable() { data_.push_back(0); }
  uint32_t add(const std::string &s) {
    if (s.empty())
      return 0;
    auto it = index_.find(s);
    if (it != index_.end())
      return it->second;
    uint32_t at = uint32_t(data_.size());
    data_.insert(data_.end(), s.begin(), s.end());
    data_.push_back(0);
    index_.emplace(s, at);
    return at;
  }
  const std::vector<uint8_t> &data() const { return data_; }

private:
  std::vector<uint8_t> data_;
  std::unordered_map<std::string, uint32_t> index_;
};

class Writer {
public:
  explicit Writer(LinkContext &ctx) : ctx_(ctx), big_(ctx.big_endian) {}
  bool build(std::vector<uint8_t> &file);

private:
  bool fill_contents();
  void store_checksum();
  void build_symbols();
  void build_relocs();
  bool lay_out_file();
  void emit(std::vector<uint8_t> &file);

  void w16(std::vector<uint8_t> &b, size_t at, uint16_t v) { put16(b.data() + at, v, big_); }
  void w32(std::vector<uint8_t> &b, size_t at, uint32_t v) { put32(b.data() + at, v, big_); }

  LinkContext &ctx_;
  bool big_;
  std::vector<Out> outs_;
  StringTable shstr_, str_;
  std::vector<uint8_t> symtab_;
  unsigned first_global_ = 0;
  unsigned symbol_count_ = 0;
  std::unordered_map<const Symbol *, unsigned> global_index_;
  struct RelaSection {
    unsigned target; // index into outs_
    std::vector<uint8_t> bytes;
    uint64_t offset = 0;
  };
  std::vector<RelaSection> relas_;
  struct Segment {
    const PhdrCommand *cmd = nullptr;
    uint32_t type = PT_LOAD, flags = 0;
    uint64_t offset = 0, vaddr = 0, filesz = 0, memsz = 0;
  };
  std::vector<Segment> segments_;
  uint64_t symtab_offset_ = 0, strtab_offset_ = 0, shstrtab_offset_ = 0, shoff_ = 0;
  uint64_t file_size_ = 0;
  uint32_t entry_ = 0;
  std::vector<uint32_t> xindex_; // extended section index of every symbol, or 0
  bool need_xindex_ = false;
  uint64_t xindex_offset_ = 0;
  static constexpr uint32_t abs_index = 0xFFFFFFF1u;
  size_t section_count() const { return 1 + outs_.size() + relas_.size() + 3 + (need_xindex_ ? 1 : 0); }
};

bool Writer::fill_contents() {
  for (OutputSectionCommand *os : ctx_.outputs) {
    if (!os->present || os->discard)
      continue;
    Out o;
    o.os = os;
    unsigned opu = os->octets_per_unit;
    o.octets = os->size_units * opu;
    if (!os->nobits && o.octets > max_image) {
      error("section `%s' would need %" PRIu64 " octets in the image (more than %" PRIu64
            " MiB)",
            os->name.c_str(), o.octets, max_image >> 20);
      return false;
    }
    if (!os->nobits) {
      o.bytes.assign(o.octets, 0);
      for (const OutputStatement &st : os->statements) {
        if (st.kind == OutputStatement::Input) {
          for (const InputSection *s : st.input.matched) {
            if (!s->live || s->nobits())
              continue;
            uint64_t at = (s->address - os->address_value) * opu;
            if (at >= o.bytes.size())
              continue;
            uint64_t n = std::min<uint64_t>(s->contents.size(), o.bytes.size() - at);
            std::copy(s->contents.begin(), s->contents.begin() + n, o.bytes.begin() + at);
          }
        } else if (st.kind == OutputStatement::Data) {
          uint64_t at = (st.data.address - os->address_value) * opu;
          unsigned n = st.data.octets;
          if (at + n > o.bytes.size())
            continue;
          uint64_t v = st.data.evaluated;
          for (unsigned i = 0; i < n; ++i) {
            unsigned shift = 8 * (big_ ? n - 1 - i : i);
            o.bytes[at + i] = uint8_t(v >> shift);
          }
        }
      }
    }
    outs_.push_back(std::move(o));
  }
  return true;
}

void Writer::store_checksum() {
  InputSection *ck = ctx_.checksum;
  if (!ck || !is_placed(ck))
    return;
  std::vector<const Out *> loadable;
  Out *home = nullptr;
  for (Out &o : outs_) {
    if (o.os == ck->output)
      home = &o;
    if ((o.os->flags & SHF_ALLOC) && !o.os->nobits)
      loadable.push_back(&o);
  }
  if (!home || home->os->nobits)
    return;
  std::stable_sort(loadable.begin(), loadable.end(), [](const Out *a, const Out *b) {
    return a->os->address_value < b->os->address_value;
  });
  uint64_t ck_at = (ck->address - home->os->address_value) * home->os->octets_per_unit;
  uint32_t crc = crc32c_init;
  for (const Out *o : loadable) {
    if (o == home) {
      // Everything of this section except the checksum's own four octets.
      uint64_t end = std::min<uint64_t>(ck_at, o->bytes.size());
      crc = crc32c_update(crc, o->bytes.data(), end);
      if (ck_at + 4 < o->bytes.size())
        crc = crc32c_update(crc, o->bytes.data() + ck_at + 4, o->bytes.size() - ck_at - 4);
    } else {
      crc = crc32c_update(crc, o->bytes.data(), o->bytes.size());
    }
  }
  crc = crc32c_final(crc);
  if (ck_at + 4 <= home->bytes.size())
    put32(home->bytes.data() + ck_at, crc, big_);
  if (ck->contents.size() >= 4)
    put32(ck->contents.data(), crc, big_);
}

void Writer::build_symbols() {
  // Section index of an output section: 1 + its position in outs_.
  for (size_t i = 0; i < outs_.size(); ++i)
    outs_[i].os->elf_index = unsigned(i + 1);
  // Section indices are kept whole here; those that do not fit the 16-bit
  // field go to the extended index table (SHT_SYMTAB_SHNDX).
  auto add = [&](const std::string &name, uint32_t value, uint32_t size, uint8_t info,
                 uint32_t shndx) {
    size_t at = symtab_.size();
    symtab_.resize(at + 16);
    w32(symtab_, at, str_.add(name));
    w32(symtab_, at + 4, value);
    w32(symtab_, at + 8, size);
    symtab_[at + 12] = info;
    symtab_[at + 13] = 0;
    uint32_t extended = 0;
    if (shndx == abs_index) {
      shndx = SHN_ABS;
    } else if (shndx >= SHN_LORESERVE) {
      extended = shndx;
      shndx = SHN_XINDEX;
      need_xindex_ = true;
    }
    w16(symtab_, at + 14, uint16_t(shndx));
    xindex_.push_back(extended);
    return symbol_count_++;
  };
  add("", 0, 0, 0, 0);
  for (const Out &o : outs_)
    add("", uint32_t(o.os->address_value), 0, ELF32_ST_INFO(STB_LOCAL, STT_SECTION),
        o.os->elf_index);
  auto index_of = [](const InputSection *s) -> uint32_t {
    return is_placed(s) ? s->output->elf_index : 0;
  };
  for (InputFile *f : ctx_.files) {
    for (const LocalSymbol &l : f->locals) {
      if (ctx_.options.discard_locals && l.name.rfind(".L", 0) == 0)
        continue;
      if (l.section && !is_placed(l.section))
        continue;
      uint64_t value = l.section ? l.section->address + l.value : l.value;
      add(l.name, uint32_t(value), l.size, l.info, l.section ? index_of(l.section) : abs_index);
    }
  }
  first_global_ = symbol_count_;
  for (const Symbol *s : ctx_.symbols.order) {
    uint8_t bind = s->weak ? STB_WEAK : STB_GLOBAL;
    if (s->from_script) {
      uint32_t shndx = abs_index;
      if (s->script_section && s->script_section->present && s->script_section->elf_index)
        shndx = s->script_section->elf_index;
      global_index_[s] = add(s->name, uint32_t(s->value), 0, ELF32_ST_INFO(STB_GLOBAL, STT_NOTYPE), shndx);
      continue;
    }
    if (!s->defined) {
      // Still undefined: allowed by --unresolved-symbols, or only weakly
      // referenced (and then 0).
      if (s->referenced || s->first_ref)
        global_index_[s] = add(s->name, 0, 0,
                               ELF32_ST_INFO(s->referenced ? STB_GLOBAL : STB_WEAK, STT_NOTYPE),
                               SHN_UNDEF);
      continue;
    }
    if (s->section && !is_placed(s->section))
      continue;
    uint8_t type = ELF32_ST_TYPE(s->info);
    global_index_[s] = add(s->name, uint32_t(s->address()), s->size, ELF32_ST_INFO(bind, type),
                           s->section ? index_of(s->section) : abs_index);
  }
}

void Writer::build_relocs() {
  if (!ctx_.options.emit_relocs)
    return;
  std::unordered_map<const OutputSectionCommand *, unsigned> position;
  for (size_t i = 0; i < outs_.size(); ++i)
    position[outs_[i].os] = unsigned(i);
  std::map<unsigned, std::vector<uint8_t>> per_section;
  for (InputFile *f : ctx_.files) {
    for (auto &owned : f->sections) {
      const InputSection &sec = *owned;
      if (!is_placed(&sec) || sec.relocs.empty())
        continue;
      unsigned target = position.at(sec.output);
      std::vector<uint8_t> &b = per_section[target];
      for (const Reloc &r : sec.relocs) {
        const SymbolRef &ref = f->symbols[r.symbol_index];
        unsigned sym = 0;
        int64_t addend = r.addend;
        if (ref.global && global_index_.count(ref.global)) {
          sym = global_index_.at(ref.global);
        } else if (!ref.global && ref.section && is_placed(ref.section)) {
          // Against the output section's symbol, the addend carrying the
          // place within it.
          sym = ref.section->output->elf_index;
          addend += int64_t(ref.section->address + ref.value - ref.section->output->address_value);
        } else if (!ref.global) {
          addend += int64_t(ref.value);
        }
        // The offset stays in octets, now within the output section.
        uint64_t offset = (sec.address - sec.output->address_value) * sec.output->octets_per_unit +
                          r.offset;
        size_t at = b.size();
        b.resize(at + 12);
        w32(b, at, uint32_t(offset));
        w32(b, at + 4, ELF32_R_INFO(sym, r.type));
        w32(b, at + 8, uint32_t(addend));
      }
    }
  }
  for (auto &[target, bytes] : per_section)
    relas_.push_back({target, std::move(bytes), 0});
}

bool Writer::lay_out_file() {
  // Program headers: the script's PHDRS, or, when it has none, one PT_LOAD
  // per run of allocated sections that follow each other closely in
  // address order.
  std::vector<std::vector<Out *>> members;
  std::vector<int> primary(outs_.size(), -1);
  if (!ctx_.script.phdrs.empty()) {
    for (const PhdrCommand &p : ctx_.script.phdrs) {
      Segment s;
      s.cmd = &p;
      s.type = p.type;
      s.flags = p.has_flags ? p.flags : (PF_R | PF_W | PF_X);
      segments_.push_back(s);
    }
    members.resize(segments_.size());
    for (size_t i = 0; i < outs_.size(); ++i)
      for (const std::string &name : outs_[i].os->segments)
        for (size_t k = 0; k < segments_.size(); ++k)
          if (segments_[k].cmd->name == name) {
            members[k].push_back(&outs_[i]);
            if (primary[i] < 0)
              primary[i] = int(k);
          }
  } else {
    std::vector<Out *> alloc;
    for (Out &o : outs_)
      if (o.os->flags & SHF_ALLOC)
        alloc.push_back(&o);
    std::stable_sort(alloc.begin(), alloc.end(), [](const Out *a, const Out *b) {
      return a->os->address_value < b->os->address_value;
    });
    const uint64_t max_gap = 0x10000;
    uint64_t end = 0;
    for (Out *o : alloc) {
      const OutputSectionCommand *os = o->os;
      bool fresh = segments_.empty() || os->address_value < end ||
                   os->address_value - end > max_gap;
      if (fresh && segments_.size() < 0xFF00) {
        segments_.push_back(Segment{});
        segments_.back().flags = PF_R;
        members.emplace_back();
      }
      Segment &seg = segments_.back();
      seg.flags |= ((os->flags & SHF_WRITE) ? PF_W : 0) | ((os->flags & SHF_EXECINSTR) ? PF_X : 0);
      members.back().push_back(o);
      primary[size_t(o - outs_.data())] = int(segments_.size() - 1);
      end = std::max(end, os->address_value + os->size_units);
    }
  }

  uint64_t cursor = 52 + 32 * uint64_t(segments_.size());
  auto align4 = [](uint64_t v) { return (v + 3) & ~uint64_t(3); };
  for (size_t k = 0; k < segments_.size(); ++k) {
    Segment &seg = segments_[k];
    std::vector<Out *> &list = members[k];
    if (list.empty())
      continue;
    std::stable_sort(list.begin(), list.end(), [](const Out *a, const Out *b) {
      return a->os->address_value < b->os->address_value;
    });
    seg.vaddr = list.front()->os->address_value;
    cursor = align4(cursor);
    uint64_t base = cursor;
    uint64_t file_end = base, mem_end = base;
    for (Out *o : list) {
      uint64_t want = base + (o->os->address_value - seg.vaddr) * o->os->octets_per_unit;
      size_t index = size_t(o - outs_.data());
      if (!o->placed_in_file && primary[index] == int(k)) {
        uint64_t at = std::max(want, cursor);
        o->offset = at;
        o->placed_in_file = true;
        if (!o->os->nobits) {
          cursor = at + o->octets;
          file_end = std::max(file_end, cursor);
        }
      }
      // The memory size goes by addresses, also for a section whose
      // contents lie in another segment.
      mem_end = std::max(mem_end, want + o->octets);
      if (cursor > max_image || mem_end > max_image + base) {
        error("the image would exceed %" PRIu64 " MiB (sections of segment %zu are too far apart)",
              max_image >> 20, k);
        return false;
      }
    }
    seg.offset = base;
    seg.filesz = file_end - base;
    seg.memsz = mem_end - base;
  }
  for (Out &o : outs_) {
    if (o.placed_in_file)
      continue;
    cursor = align4(cursor);
    o.offset = cursor;
    o.placed_in_file = true;
    if (!o.os->nobits)
      cursor += o.octets;
    if (cursor > max_image) {
      error("the image would exceed %" PRIu64 " MiB", max_image >> 20);
      return false;
    }
  }
  cursor = align4(cursor);
  symtab_offset_ = cursor;
  cursor += symtab_.size();
  strtab_offset_ = cursor;
  cursor += str_.data().size();
  for (RelaSection &r : relas_) {
    cursor = align4(cursor);
    r.offset = cursor;
    cursor += r.bytes.size();
  }
  // Section names: output sections, then the tables.
  for (Out &o : outs_)
    shstr_.add(o.os->name);
  for (RelaSection &r : relas_)
    shstr_.add(".rela" + outs_[r.target].os->name);
  shstr_.add(".symtab");
  shstr_.add(".strtab");
  shstr_.add(".shstrtab");
  if (need_xindex_)
    shstr_.add(".symtab_shndx");
  shstrtab_offset_ = cursor;
  cursor += shstr_.data().size();
  if (need_xindex_) {
    cursor = align4(cursor);
    xindex_offset_ = cursor;
    cursor += 4 * xindex_.size();
  }
  shoff_ = align4(cursor);
  file_size_ = shoff_ + 40 * section_count();
  return true;
}

void Writer::emit(std::vector<uint8_t> &file) {
  file.assign(file_size_, 0);
  size_t shnum = section_count();
  unsigned symtab_index = unsigned(1 + outs_.size() + relas_.size());
  unsigned shstrtab_index = symtab_index + 2;
  // More sections than the 16-bit header fields hold: the counts go into
  // section 0 (ELF extended section numbering).
  bool extended = shnum >= SHN_LORESERVE;
  // ELF header.
  const uint8_t ident[] = {0x7f, 'E', 'L', 'F', ELFCLASS32,
                           uint8_t(big_ ? ELFDATA2MSB : ELFDATA2LSB), EV_CURRENT};
  std::copy(std::begin(ident), std::end(ident), file.begin());
  w16(file, 16, ET_EXEC);
  w16(file, 18, machine_dsp);
  w32(file, 20, EV_CURRENT);
  w32(file, 24, entry_);
  w32(file, 28, segments_.empty() ? 0 : 52);
  w32(file, 32, uint32_t(shoff_));
  w32(file, 36, ctx_.arch);
  w16(file, 40, 52);
  w16(file, 42, 32);
  w16(file, 44, uint16_t(segments_.size()));
  w16(file, 46, 40);
  w16(file, 48, extended ? 0 : uint16_t(shnum));
  w16(file, 50, shstrtab_index >= SHN_LORESERVE ? uint16_t(SHN_XINDEX) : uint16_t(shstrtab_index));
  // Program headers.
  for (size_t k = 0; k < segments_.size(); ++k) {
    const Segment &s = segments_[k];
    size_t at = 52 + 32 * k;
    w32(file, at, s.type);
    w32(file, at + 4, uint32_t(s.memsz ? s.offset : 0));
    w32(file, at + 8, uint32_t(s.vaddr));
    w32(file, at + 12, uint32_t(s.vaddr));
    w32(file, at + 16, uint32_t(s.filesz));
    w32(file, at + 20, uint32_t(s.memsz));
    w32(file, at + 24, s.flags);
    w32(file, at + 28, 1);
  }
  // Contents.
  for (const Out &o : outs_)
    std::copy(o.bytes.begin(), o.bytes.end(), file.begin() + o.offset);
  std::copy(symtab_.begin(), symtab_.end(), file.begin() + symtab_offset_);
  std::copy(str_.data().begin(), str_.data().end(), file.begin() + strtab_offset_);
  for (const RelaSection &r : relas_)
    std::copy(r.bytes.begin(), r.bytes.end(), file.begin() + r.offset);
  std::copy(shstr_.data().begin(), shstr_.data().end(), file.begin() + shstrtab_offset_);
  // Section headers.
  auto header = [&](size_t index, uint32_t name, uint32_t type, uint32_t flags, uint32_t addr,
                    uint64_t offset, uint64_t size, uint32_t link, uint32_t info, uint32_t align,
                    uint32_t entsize) {
    size_t at = shoff_ + 40 * index;
    w32(file, at, name);
    w32(file, at + 4, type);
    w32(file, at + 8, flags);
    w32(file, at + 12, addr);
    w32(file, at + 16, uint32_t(offset));
    w32(file, at + 20, uint32_t(size));
    w32(file, at + 24, link);
    w32(file, at + 28, info);
    w32(file, at + 32, align);
    w32(file, at + 36, entsize);
  };
  for (size_t i = 0; i < outs_.size(); ++i) {
    const Out &o = outs_[i];
    const OutputSectionCommand *os = o.os;
    uint32_t type = os->nobits ? SHT_NOBITS : SHT_PROGBITS;
    uint32_t align = 1;
    for (const OutputStatement &st : os->statements)
      if (st.kind == OutputStatement::Input)
        for (const InputSection *s : st.input.matched)
          if (s->live && s->align_power < 32 && (1u << s->align_power) > align &&
              (os->address_value % (uint64_t(1) << s->align_power)) == 0)
            align = 1u << s->align_power; // the largest the address satisfies
    header(i + 1, shstr_.add(os->name), type, os->flags, uint32_t(os->address_value), o.offset,
           o.octets, 0, 0, align, 0);
  }
  for (size_t r = 0; r < relas_.size(); ++r) {
    const RelaSection &rs = relas_[r];
    header(1 + outs_.size() + r, shstr_.add(".rela" + outs_[rs.target].os->name), SHT_RELA,
           SHF_INFO_LINK, 0, rs.offset, rs.bytes.size(), symtab_index, rs.target + 1, 4, 12);
  }
  header(symtab_index, shstr_.add(".symtab"), SHT_SYMTAB, 0, 0, symtab_offset_, symtab_.size(),
         symtab_index + 1, first_global_, 4, 16);
  header(symtab_index + 1, shstr_.add(".strtab"), SHT_STRTAB, 0, 0, strtab_offset_,
         str_.data().size(), 0, 0, 1, 0);
  header(symtab_index + 2, shstr_.add(".shstrtab"), SHT_STRTAB, 0, 0, shstrtab_offset_,
         shstr_.data().size(), 0, 0, 1, 0);
  if (need_xindex_) {
    for (size_t i = 0; i < xindex_.size(); ++i)
      w32(file, xindex_offset_ + 4 * i, xindex_[i]);
    header(symtab_index + 3, shstr_.add(".symtab_shndx"), SHT_SYMTAB_SHNDX, 0, 0, xindex_offset_,
           4 * xindex_.size(), symtab_index, 0, 4, 4);
  }
  if (extended)
    header(0, 0, SHT_NULL, 0, 0, 0, shnum, shstrtab_index >= SHN_LORESERVE ? shstrtab_index : 0,
           0, 0, 0);
}

bool Writer::build(std::vector<uint8_t> &file) {
  if (!fill_contents())
    return false;
  store_checksum();
  build_symbols();
  build_relocs();
  // Entry point.
  const std::string &entry = ctx_.script.entry;
  Symbol *s = entry.empty() ? nullptr : ctx_.symbols.find(entry);
  uint64_t fallback = 0;
  for (const Out &o : outs_)
    if (o.os->flags & SHF_EXECINSTR) {
      fallback = o.os->address_value;
      break;
    }
  if (s && s->defined && (!s->section || is_placed(s->section))) {
    entry_ = uint32_t(s->address());
  } else {
    entry_ = uint32_t(fallback);
    if (!entry.empty())
      warning("cannot find entry symbol `%s'; defaulting to 0x%08" PRIx64, entry.c_str(),
              fallback);
  }
  if (!lay_out_file())
    return false;
  emit(file);
  return true;
}

} // namespace

bool build_image(LinkContext &ctx, std::vector<uint8_t> &file) { return Writer(ctx).build(file); }

} // namespace vld
