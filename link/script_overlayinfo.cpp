// Linker-script output of the overlay information section.
#include "overlayinfosection.h"

void OverlayInfoSection::output(const std::string &, FILE *) {}
void OverlayInfoSection::maybe_output_alignment_directive(const std::string &, FILE *) {}
void OverlayInfoSection::output_numbered(const std::string &, FILE *) {}
void OverlayInfoSection::output_numbered_with_alignment(const std::string &, FILE *) {}
