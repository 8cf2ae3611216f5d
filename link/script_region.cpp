// Linker-script output of regions, subregions and overlays.
#include "overlay.h"
#include "region.h"
#include "subregion.h"

void Region::output_decl(const std::string &, FILE *) {}
void Region::output_numbered_sections(const std::string &, FILE *) {}
void Region::output_sections(const std::string &, FILE *) {}
bool Region::output_phdr(const std::string &, unsigned, FILE *) { return false; }
void Region::output_phdr_lookup_entry(const std::string &, FILE *) {}
void Region::output_flash_address_var(const std::string &, FILE *) {}

// A subregion writes nothing of its own: its sections are written by the
// parent region, which holds them too.
void SubRegion::output_decl(const std::string &, FILE *) {}
void SubRegion::output_numbered_sections(const std::string &, FILE *) {}
void SubRegion::output_sections(const std::string &, FILE *) {}
bool SubRegion::output_phdr(const std::string &, unsigned, FILE *) { return false; }
void SubRegion::output_phdr_lookup_entry(const std::string &, FILE *) {}

void Overlay::output_phdr_lookup_entry(const std::string &, FILE *) {}
void Overlay::output_flash_address_var(const std::string &, FILE *) {}
