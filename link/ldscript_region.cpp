// Linker-script output of regions, subregions and overlays.
//
// Each region is one PT_LOAD program header, one MEMORY entry and one block
// of output sections named after it. The final block groups the placed
// sections so that the linker, filling each output section in order,
// reproduces the addresses chosen by packing; the trial block gives every
// placed section a numbered output section of its own so that its size can
// be read back after relaxation.
#include "ldscript_text.h"
#include "overlay.h"
#include "overlayinfosection.h"
#include "region.h"
#include "section.h"
#include "subregion.h"

namespace {

// The text that marks the output sections of a region that holds no loadable
// contents: the linker keeps their addresses but writes no bytes.
const char *info_marker(RegionType type) { return type == NoLoadRegion ? " (INFO)" : ""; }

// The number of units from start to end inclusive. A region spanning the
// whole 32-bit address space has 2**32 of them, which 32 bits would write
// as a length of 0.
unsigned long size_of(uint32_t start, uint32_t end) {
  return static_cast<unsigned long>(static_cast<uint64_t>(end - start) + 1);
}

} // namespace

bool Region::output_phdr(const std::string &indent, unsigned id, FILE *out) {
  fprintf(out, "%s%-8s PT_LOAD FLAGS(0x%04x) ;\n", indent.c_str(), name.c_str(),
          static_cast<unsigned>(phdr_flags(id)));
  return true;
}

void Region::output_decl(const std::string &indent, FILE *out) {
  fprintf(out, "%s%-8s : ORIGIN = 0x%08lx LENGTH = 0x%06lx\n", indent.c_str(), name.c_str(),
          static_cast<unsigned long>(start), size_of(start, end));
}

void Region::output_numbered_sections(const std::string &indent, FILE *out) {
  const std::string out_name = output_name();
  const std::string inner = indent + "  ";
  fprintf(out, "%s%s$%s.__Base = .;\n", indent.c_str(), indent.c_str(), out_name.c_str());
  // Written once per section: put together without a format.
  const std::string placement = indent + "  > " + name + " :" + name + "\n\n";
  for (const PlacedSection &entry : sections) {
    entry.section->output_numbered_with_alignment(inner, out);
    ldscript::Line(out).put(placement);
  }
  if (has_checksum_section) {
    fprintf(out, "    SCHECKSUM : { *(__CHECKSUM) }\n");
    fprintf(out, "%s  > %s :%s\n\n", indent.c_str(), name.c_str(), name.c_str());
  }
  fprintf(out, "%s%s$%s.__Limit = .;\n\n", indent.c_str(), indent.c_str(), out_name.c_str());
  fprintf(out, "%s$%s.__Size = 0x%06lx;\n", indent.c_str(), out_name.c_str(),
          size_of(start, end));
}

void Region::output_sections(const std::string &indent, FILE *out) {
  if (sections.empty())
    return;

  const std::string out_name = output_name();
  const std::string inner = indent + "  ";
  const char *info = info_marker(type);
  const Section &first = *sections.front().section;

  auto close_output_section = [&] {
    fprintf(out, "%s} > %s :%s\n\n", indent.c_str(), name.c_str(), name.c_str());
  };
  auto open_output_section = [&](int k, const char *marker) {
    fprintf(out, "%s\"%s|%d\"%s :\n%s{\n", indent.c_str(), out_name.c_str(), k, marker,
            indent.c_str());
  };

  // The alignment line before the first header moves the location counter
  // outside any output section; the section repeats it inside.
  sections.front().section->maybe_output_alignment_directive(" ", out);
  open_output_section(0, info);
  fprintf(out, "%s%s$%s.__Base = .;\n", indent.c_str(), indent.c_str(), out_name.c_str());

  bool has_contents = first.has_contents();
  bool is_private = first.is_private();
  bool is_tersa = first.is_tersa();
  // One past the last unit of the previous section. Kept in 64 bits so that
  // a section ending at the top of the address space does not wrap to 0.
  uint64_t last_address = sections.front().address;
  uint32_t lowest_poss_addr_after_relaxation = start;
  int id = 1;

  // The sections lie in memory in the order they were read, not in address
  // order: each is asked for a few entries ahead, so that the waits for
  // them overlap instead of coming one after the other.
  constexpr int look_ahead = 8;
  auto ahead = sections.begin();
  for (int k = 0; k < look_ahead && ahead != sections.end(); ++k)
    ++ahead;
  for (const PlacedSection &entry : sections) {
    if (ahead != sections.end()) {
      __builtin_prefetch(ahead->section.get());
      __builtin_prefetch(reinterpret_cast<const char *>(ahead->section.get()) + 64);
      ++ahead;
    }
    Section &section = *entry.section;
    // The linker fills an output section contiguously, so a gap, or a change
    // of the attributes that decide the output section's own flags, needs
    // the next one.
    if (section.has_contents() != has_contents || section.is_private() != is_private ||
        section.is_tersa() != is_tersa || entry.address > last_address) {
      has_contents = section.has_contents();
      is_private = section.is_private();
      is_tersa = section.is_tersa();
      close_output_section();
      section.maybe_output_alignment_directive(indent, out);
      open_output_section(id, info);
      ++id;
    }
    // Relaxation may shrink the code before this section; it must not move
    // below the bottom of the range it was packed into.
    if (entry.from > lowest_poss_addr_after_relaxation) {
      ldscript::Line(out).put(indent).put("  . += MAX(0x").put_hex(entry.from, 6).put(
          ", 0 + ABSOLUTE(.)) - ABSOLUTE(.);\n");
      lowest_poss_addr_after_relaxation = entry.from;
    }
    section.output(inner, out);
    last_address = static_cast<uint64_t>(entry.address) + section.get_size();
  }

  if (has_checksum_section) {
    close_output_section();
    // The checksum is loaded contents even in a no-load region.
    open_output_section(id, "");
    fprintf(out, "%s  *(__CHECKSUM)\n", indent.c_str());
  }
  fprintf(out, "%s%s$%s.__Limit = .;\n", indent.c_str(), indent.c_str(), out_name.c_str());
  close_output_section();
  fprintf(out, "%s$%s.__Size = 0x%06lx;\n", indent.c_str(), out_name.c_str(),
          size_of(start, end));
}

void Region::output_phdr_lookup_entry(const std::string &indent, FILE *out) {
  fprintf(out, "%sLONG(-1);\n", indent.c_str());
}

void Region::output_flash_address_var(const std::string &, FILE *) {}

// A subregion writes nothing of its own: its sections are written by the
// parent region, which holds them too, and it takes no program header.
void SubRegion::output_decl(const std::string &, FILE *) {}
void SubRegion::output_numbered_sections(const std::string &, FILE *) {}
void SubRegion::output_sections(const std::string &, FILE *) {}
bool SubRegion::output_phdr(const std::string &, unsigned, FILE *) { return false; }
void SubRegion::output_phdr_lookup_entry(const std::string &, FILE *) {}

// The loader finds an overlay's image through the word its program header
// indexes: the overlay's flash address.
void Overlay::output_phdr_lookup_entry(const std::string &indent, FILE *out) {
  fprintf(out, "%sLONG($%s.address);\n", indent.c_str(), name.c_str());
}

// One slot of the overlay information section. The slot is as wide as the
// section made room for: the objects' octets per data address (or, before
// any object was read, the chip's figure, never the unset -1).
void Overlay::output_flash_address_var(const std::string &indent, FILE *out) {
  fprintf(out, "%s$%s.address = .; . += %d;\n", indent.c_str(), name.c_str(),
          static_cast<int>(OverlayInfoSection::slot_octets()));
}
