// The whole-script writers: the trial and final scripts from the packing
// result, and the prelink script from the list of all sections.
#include "ldscript_writer.h"

#include "region.h"
#include "section.h"
#include "warn.h"

#include <algorithm>
#include <vector>

namespace {

// The regions in address order. Equal starts (a subregion beginning where
// its parent begins) keep name order, so the text depends on nothing but
// names and starts.
RegionList regions_by_address(const RegionMap &regions) {
  RegionList rs;
  rs.reserve(regions.size());
  for (const auto &[name, region] : regions)
    if (region)
      rs.push_back(region);
  std::stable_sort(rs.begin(), rs.end(), Region::LowestAddressLessThan());
  return rs;
}

void output_chip(const std::string &chip_name, FILE *out) {
  if (!chip_name.empty())
    fprintf(out, "\nOUTPUT_ARCH(%s)\n\n", chip_name.c_str());
}

void output_entry(const std::string &entry_point, FILE *out) {
  if (!entry_point.empty())
    fprintf(out, "ENTRY(%s)\n\n", entry_point.c_str());
}

} // namespace

void output_linkscript(const LinkScript &linkscript, FILE *out, uint32_t crc, bool for_relax,
                       bool final) {
  const RegionList rs = regions_by_address(linkscript.regions);

  output_chip(linkscript.chip_name, out);

  // A region's program-header index is the number of headers written
  // before it; subregions take none.
  fprintf(out, "PHDRS\n{\n");
  unsigned overlay_id = 0;
  for (const RegionPointer &region : rs)
    if (region->output_phdr("  ", overlay_id, out))
      ++overlay_id;
  fprintf(out, "  PHDR_TABLE PT_NOTE FLAGS(0);\n");
  fprintf(out, "}\n\nMEMORY\n{\n");
  for (const RegionPointer &region : rs)
    region->output_decl("  ", out);
  fprintf(out, "}\n\n");

  output_entry(linkscript.entry_point, out);

  const bool checksum_requested = !linkscript.image_checksum_region.empty();
  if (checksum_requested)
    fprintf(out, "CHECKSUM_DATA_SECTION(__CHECKSUM)\n\n");

  fprintf(out, "SECTIONS\n{\n");
  if (final) {
    fprintf(out, "  .debug_comment (INFO):\n");
    fprintf(out, "  {\n");
    fprintf(out, "    *(.debug_comment);\n");
    fprintf(out, "  }\n");
  }

  bool found_checksum_region = false;
  for (const RegionPointer &region : rs) {
    if (checksum_requested && !found_checksum_region &&
        region->get_name() == linkscript.image_checksum_region) {
      region->set_has_checksum(true);
      found_checksum_region = true;
    }
    if (for_relax)
      region->output_numbered_sections("  ", out);
    else
      region->output_sections("  ", out);
  }
  if (checksum_requested && !found_checksum_region)
    error("No such region '%s' to hold image checksum value\n",
          linkscript.image_checksum_region.c_str());

  // One word per PT_LOAD header, in program-header order, in the PT_NOTE
  // header.
  fprintf(out, "  .phdr_lookup (NOLOAD) :\n  {\n");
  for (const RegionPointer &region : rs)
    region->output_phdr_lookup_entry("    ", out);
  fprintf(out, "  } :PHDR_TABLE\n\n");

  fprintf(out, "  %s = 0x%08x;\n\n", "._application_signature", static_cast<unsigned>(crc));
  fprintf(out, "  %s (NOLOAD) :\n  {\n", ".note.signature");
  fprintf(out, "    LONG(%s);\n", "._application_signature");
  fprintf(out, "  }\n\n");

  fprintf(out, "}\n");
}

void output_prelinkscript(const std::string &chip_name, const std::string &entry_point,
                          const RegionMap &regions, const SectionList &sections, FILE *out) {
  output_chip(chip_name, out);
  output_entry(entry_point, out);

  fprintf(out, "SECTIONS\n{\n");
  fprintf(out, "  __entry_point = 0x80000000;\n\n");
  // No placement yet: every region symbol the code may refer to is 0.
  for (const auto &[name, region] : regions) {
    if (!region)
      continue;
    const std::string out_name = region->output_name();
    fprintf(out, "  $%s.__Base = 0;\n", out_name.c_str());
    fprintf(out, "  $%s.__Limit = 0;\n", out_name.c_str());
    fprintf(out, "  $%s.__Size = 0;\n", out_name.c_str());
  }
  fprintf(out, "\n\n");
  for (const SectionPointer &section : sections)
    if (section)
      section->output_numbered("  ", out);
  fprintf(out, "}\n");
}
