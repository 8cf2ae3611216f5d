#include "text_report.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

// One row per region, overlays indented under their window:
//
//   Region        Start       End           Size    Used    Free  Used%  Largest hole       Padding
//   DM2           0x00001000  0x000017ff    2048    2028      20  99.0%  0x000017f0     16       168
//
// Used counts what sections and padding take; Padding the part of it lost to
// alignment; Free the rest, of which the largest hole is the largest run.

namespace vmap {

std::string hex_address(uint64_t address) {
  char buffer[32];
  if (address > 0xFFFFFFFFu)
    std::snprintf(buffer, sizeof buffer, "0x%016" PRIx64, address);
  else
    std::snprintf(buffer, sizeof buffer, "0x%08" PRIx64, address);
  return buffer;
}

std::string percent_text(double percent) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f%%", percent);
  return buffer;
}

namespace {


std::string number(uint64_t v) { return std::to_string(v); }

std::string pad_right(const std::string &s, size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}
std::string pad_left(const std::string &s, size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string region_label(const Region &r) { return r.parent >= 0 ? "  " + r.name : r.name; }

} // namespace

std::string format_summary(const Summary &sum, bool sections) {
  std::string out;
  out += "Memory regions of " + sum.path +
         (sum.vlink ? " (sizes in addressable units; addresses as in the link script)\n\n"
                    : " (sizes in addressable units)\n\n");
  size_t name_width = 6;
  for (const Region &r : sum.regions)
    name_width = std::max(name_width, region_label(r).size());
  name_width += 2;
  out += pad_right("Region", name_width) + pad_right("Start", 12) + pad_right("End", 12) +
         pad_left("Size", 8) + pad_left("Used", 8) + pad_left("Free", 8) + pad_left("Used%", 7) +
         "  " + pad_right("Largest hole", 19) + pad_left("Padding", 8) + "\n";
  for (const Region &r : sum.regions) {
    std::string hole = r.has_hole ? hex_address(r.largest_hole.start) + " " +
                                        pad_left(number(r.largest_hole.size), 8)
                                  : "-";
    out += pad_right(region_label(r), name_width) + pad_right(hex_address(r.start), 12) +
           pad_right(hex_address(r.end), 12) + pad_left(number(r.size), 8) +
           pad_left(number(r.used), 8) + pad_left(number(r.free), 8) +
           pad_left(percent_text(r.percent), 7) + "  " + pad_right(hole, 19) +
           pad_left(number(r.padding), 8) + "\n";
  }
  if (!sections)
    return out;
  out += "\nSections by address (final sizes, after relaxation)\n\n";
  size_t region_width = 6, section_width = 7;
  for (const Section &s : sum.sections) {
    if (s.region >= 0)
      region_width = std::max(region_width, sum.regions[size_t(s.region)].name.size());
    section_width = std::max(section_width, s.name.size());
  }
  region_width += 2;
  section_width += 2;
  out += pad_right("Address", 12) + pad_left("Size", 8) + "  " + pad_right("Region", region_width) +
         pad_right("Section", section_width) + "File\n";
  for (const Section &s : sum.sections) {
    std::string region = s.region >= 0 ? sum.regions[size_t(s.region)].name : "-";
    out += pad_right(hex_address(s.start), 12) + pad_left(number(s.size), 8) + "  " +
           pad_right(region, region_width) + pad_right(s.name, section_width) +
           display_file(s.file) + "\n";
  }
  return out;
}

} // namespace vmap
