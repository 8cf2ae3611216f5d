// The link script's architecture, looked up once per run.
#include "architecture.h"

#include "dspinfo.h"
#include "warn.h"

#include <cstdlib>

// The first architecture found; it answers every later lookup.
static const velarchinfo *architecture_cache = nullptr;

const velarchinfo *architecture_for_chip(const std::string &chip_name) {
  if (architecture_cache)
    return architecture_cache;
  const dspinfo *chip = dspinfo_from_name(chip_name.c_str());
  if (!chip) {
    error("can't find information from the chip name specified in the linkscript.");
    exit(1);
  }
  const velarchinfo *arch = velarchinfo_from_arch(chip->vel_arch);
  if (!arch) {
    error("can't find information about architecture");
    exit(1);
  }
  architecture_cache = arch;
  return arch;
}

const velarchinfo *cached_architecture() { return architecture_cache; }

int octets_per_data_address_of(const velarchinfo *arch) {
  if (!arch || arch->vel_arch == 4)
    return 1;
  switch (arch->vel_arch) {
  case 1:
  case 2:
  case 3:
  case 5:
    return 4;
  default:
    return 1;
  }
}
