#ifndef VMAP_TEXT_REPORT_H
#define VMAP_TEXT_REPORT_H

#include "summary.h"

#include <string>

// The summary table of `vmap MAP`, and with `sections` the section list.

namespace vmap {

std::string format_summary(const Summary &summary, bool sections);

// "0x" and 8 hexadecimal digits, 16 for an address above 32 bits.
std::string hex_address(uint64_t address);

// "86.5%"
std::string percent_text(double percent);

} // namespace vmap

#endif
