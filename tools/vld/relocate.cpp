#include "relocate.h"

#include "messages.h"

namespace vld {

bool is_placed(const InputSection *sec) {
  return sec && sec->live && sec->output && !sec->output->discard && sec->output->present;
}

void put32(uint8_t *p, uint32_t v, bool big_endian) {
  for (int i = 0; i < 4; ++i)
    p[big_endian ? i : 3 - i] = uint8_t(v >> (24 - 8 * i));
}

void put16(uint8_t *p, uint16_t v, bool big_endian) {
  p[big_endian ? 0 : 1] = uint8_t(v >> 8);
  p[big_endian ? 1 : 0] = uint8_t(v);
}

void apply_relocations(LinkContext &ctx) {
  for (InputFile *f : ctx.files) {
    for (auto &owned : f->sections) {
      InputSection &sec = *owned;
      if (!is_placed(&sec) || sec.nobits())
        continue;
      for (const Reloc &r : sec.relocs) {
        if (r.type != reloc_abs32 && r.type != reloc_pcrel)
          continue;
        const SymbolRef &ref = f->symbols[r.symbol_index];
        const InputSection *target = nullptr;
        std::string name;
        if (ref.global) {
          name = ref.global->name;
          if (ref.global->defined)
            target = ref.global->section;
        } else {
          target = ref.section;
          name = target ? target->name : "absolute symbol";
        }
        if (target && !is_placed(target) && !sec.alloc()) {
          // Debugging information about a dropped section: the place
          // becomes 0, as GNU ld does.
          put32(sec.contents.data() + r.offset, 0, ctx.big_endian);
          continue;
        }
        if (target && !is_placed(target)) {
          error("%s: `%s' referenced in section `%s' is defined in discarded section `%s' of %s",
                f->display.c_str(), name.c_str(), sec.name.c_str(), target->name.c_str(),
                target->file->display.c_str());
          continue;
        }
        uint64_t s = ref_address(ref);
        uint64_t v = s + uint64_t(r.addend);
        if (r.type == reloc_pcrel)
          v -= sec.address + r.offset / sec.opu;
        // Offsets were checked against the section when it was read and
        // kept inside it by relaxation.
        if (uint64_t(r.offset) + 4 > sec.contents.size())
          continue;
        put32(sec.contents.data() + r.offset, uint32_t(v), ctx.big_endian);
      }
    }
  }
}

} // namespace vld
