// Linker-script output of input sections.
#include "inputsection.h"

void InputSection::output(const std::string &, FILE *) {}
void InputSection::maybe_output_alignment_directive(const std::string &, FILE *) {}
void InputSection::output_numbered(const std::string &, FILE *) {}
void InputSection::output_numbered_with_alignment(const std::string &, FILE *) {}

std::string InputSection::escape_name(const std::string &name) { return name; }
