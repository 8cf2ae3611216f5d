// The chip table for users: every row of dspinfo's table under the names
// CHIP accepts (the public name, the internal one, the synonyms), with its
// core generation and the widths of code and data addresses from the
// architecture table. The code address width is that of the program
// memory address mask (16 bits, 24, or 31 for generation 4, whose code
// lives in the upper half of the address space), the data address width
// the architecture's address width; the data word width is shown beside
// them, since a region's addresses on a chip whose addresses are narrower
// than its words are sign-extended to the word.
#include "chips.h"

#include "dspinfo.h"

#include <bit>
#include <cerrno>
#include <string>
#include <vector>

namespace {

struct ChipRow {
  const dspinfo *chip;
  const velarchinfo *arch;
  std::vector<std::string> synonyms;
  int code_bits;
  int data_bits;
};

std::vector<ChipRow> chip_rows() {
  std::vector<ChipRow> rows;
  for (size_t i = 0; i < dsp_info_table_size; ++i) {
    const dspinfo &chip = dsp_info_table[i];
    ChipRow row{&chip, velarchinfo_from_arch(chip.vel_arch), {}, 0, 0};
    for (size_t j = 0; j < dsp_info_synonym_table_size; ++j)
      if (dsp_info_synonym_table[j].master_version == chip.master_version)
        row.synonyms.push_back(dsp_info_synonym_table[j].alternate_name);
    if (row.arch) {
      row.code_bits = std::popcount(dspinfo_get_pm_address_mask(row.arch));
      row.data_bits = std::popcount(dspinfo_get_dm_address_width_mask(row.arch));
    }
    rows.push_back(row);
  }
  return rows;
}

std::string joined(const std::vector<std::string> &names, const char *separator) {
  std::string text;
  for (const std::string &name : names)
    text += (text.empty() ? "" : separator) + name;
  return text;
}

// Chip names are plain words; still, a name is written as a JSON string
// whatever it holds.
std::string json_string(const std::string &text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escape[8];
      snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

void print_text(FILE *out, const std::vector<ChipRow> &rows) {
  fprintf(out, "%-11s %-10s %-4s %-9s %-9s %-9s %-7s %s\n", "CHIP", "INTERNAL", "GEN",
          "CODE-BITS", "DATA-BITS", "WORD-BITS", "COMPACT", "ALSO");
  for (const ChipRow &row : rows) {
    const int word = row.arch ? row.arch->dm_data_width : 0;
    fprintf(out, "%-11s %-10s %-4d %-9d %-9d %-9d %-7s %s\n", row.chip->external_name,
            row.chip->internal_name, row.chip->vel_arch, row.code_bits, row.data_bits, word,
            row.chip->tersa ? "yes" : "no", joined(row.synonyms, ", ").c_str());
  }
}

void print_json(FILE *out, const std::vector<ChipRow> &rows) {
  fputs("{\n  \"chips\": [", out);
  const char *separator = "\n";
  for (const ChipRow &row : rows) {
    std::vector<std::string> synonyms;
    for (const std::string &name : row.synonyms)
      synonyms.push_back(json_string(name));
    fprintf(out,
            "%s    {\"name\": %s, \"internal_name\": %s, \"synonyms\": [%s], "
            "\"generation\": %d, \"code_address_bits\": %d, \"data_address_bits\": %d, "
            "\"data_word_bits\": %d, \"compact_code\": %s, \"whole_chip\": %s}",
            separator, json_string(row.chip->external_name).c_str(),
            json_string(row.chip->internal_name).c_str(), joined(synonyms, ", ").c_str(),
            row.chip->vel_arch, row.code_bits, row.data_bits,
            row.arch ? row.arch->dm_data_width : 0, row.chip->tersa ? "true" : "false",
            json_string(row.chip->whole_chip_name).c_str());
    separator = ",\n";
  }
  fputs("\n  ]\n}\n", out);
}

} // namespace

namespace vplan {

int print_chips(FILE *out, bool json) {
  const std::vector<ChipRow> rows = chip_rows();
  clearerr(out);
  errno = 0;
  if (json)
    print_json(out, rows);
  else
    print_text(out, rows);
  if (fflush(out) != 0 || ferror(out))
    return errno ? errno : EIO;
  return 0;
}

} // namespace vplan
