#ifndef VLINK_LINK_PARSER_HANDLERS_H
#define VLINK_LINK_PARSER_HANDLERS_H

// Reading one preprocessed link script into the memory model, and the
// checks each directive gets on the way. The handlers the grammar's actions
// call, and the runtime hooks, are declared in linkparse.h, the one header
// that sees the parser runtime; this header holds what the rest of the
// driver and the tests use, and needs no runtime.

#include "linkscript.h"

#include <cstdint>
#include <string>

struct velarchinfo;

// Parses `filename` into `linkscript`. Problems are counted in error_count
// (the only result); the chip and address checks are fatal (fatal.h).
void parse_file(const std::string &filename, LinkScript &linkscript);

// Fatal unless the chip has been named: regions are checked against it.
void ensure_chipname(const LinkScript &linkscript);

// An address as the chip's architecture stores it: on an architecture whose
// addresses are narrower than its data words, an address with the top
// address bit set is sign-extended to the word width.
uint32_t canonise_address(const velarchinfo &arch, uint32_t address);
// Fatal for a start after its end, or an address the architecture cannot
// represent; `name` is the region's, for the message.
void validate_addresses(const velarchinfo &arch, const std::string &chip_name,
                        const std::string &name, uint32_t start, uint32_t end);

#endif
