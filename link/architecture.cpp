// The link script's architecture, looked up once per run.
#include "architecture.h"

#include "dspinfo.h"
#include "fatal.h"
#include "obj_utils.h"

// The first architecture found; it answers every later lookup.
static const velarchinfo *architecture_cache = nullptr;

const velarchinfo *architecture_for_chip(const std::string &chip_name) {
  if (architecture_cache)
    return architecture_cache;
  const dspinfo *chip = dspinfo_from_name(chip_name.c_str());
  if (!chip) {
    fatal("can't find information from the chip name specified in the linkscript.");
  }
  const velarchinfo *arch = velarchinfo_from_arch(chip->vel_arch);
  if (!arch) {
    fatal("can't find information about architecture");
  }
  architecture_cache = arch;
  return arch;
}

const velarchinfo *cached_architecture() { return architecture_cache; }

void forget_architecture() { architecture_cache = nullptr; }

int octets_per_data_address_of(const velarchinfo *arch) {
  // The same rule as for an object whose e_flags state that generation.
  return arch ? static_cast<int>(object_octets_per_byte(static_cast<uint32_t>(arch->vel_arch))) : 1;
}
