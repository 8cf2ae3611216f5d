// Prints the table of chips of docs/link-scripts.md from dspinfo's own
// tables, so that a test can compare the page with what vlink accepts.
// One line per chip name that CHIP accepts (the chip's public name, then
// its internal name and its other names), with the core generation's
// address width, data word width and the region addresses it allows.

#include "dspinfo.h"

#include <cstdio>
#include <string>

namespace {

// The region addresses a generation accepts, as the link-script check
// reads them: all of the data word width when the address width is the
// same; otherwise the low half of the address width and the top of the
// word width, which the high half of the address width also stands for
// (sign-extended).
std::string address_range(const velarchinfo &arch) {
  char text[160];
  if (arch.address_width == arch.dm_data_width) {
    unsigned long last = arch.dm_data_width == 32 ? 0xFFFFFFFFul : (1ul << arch.dm_data_width) - 1;
    snprintf(text, sizeof text, "0x0 to 0x%lX", last);
  } else {
    unsigned long half = 1ul << (arch.address_width - 1);
    unsigned long word = (1ul << arch.dm_data_width) - 1;
    snprintf(text, sizeof text, "0x0 to 0x%lX, and 0x%lX to 0x%lX (also written 0x%lX to 0x%lX)",
             half - 1, word - half + 1, word, half, (1ul << arch.address_width) - 1);
  }
  return text;
}

std::string other_names(const dspinfo &chip) {
  std::string names = chip.internal_name;
  for (size_t i = 0; i < dsp_info_synonym_table_size; ++i) {
    const dspinfo_synonyms &syn = dsp_info_synonym_table[i];
    // A synonym names this row when the lookup resolves it here.
    if (dspinfo_from_name(syn.alternate_name) == &chip)
      names += std::string(", ") + syn.alternate_name;
  }
  return names;
}

} // namespace

int main() {
  printf("| chip | also accepted as | generation | address width | data word width | region addresses |\n");
  printf("|---|---|---|---|---|---|\n");
  for (size_t i = 0; i < dsp_info_table_size; ++i) {
    const dspinfo &chip = dsp_info_table[i];
    const velarchinfo *arch = velarchinfo_from_arch(chip.vel_arch);
    if (!arch)
      continue;
    printf("| `%s` | %s | %d | %d | %d | %s |\n", chip.external_name, other_names(chip).c_str(),
           chip.vel_arch, arch->address_width, arch->dm_data_width, address_range(*arch).c_str());
  }
  return 0;
}
