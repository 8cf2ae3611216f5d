#ifndef VLINK_LINK_LINKSCRIPT_NUMBER_H
#define VLINK_LINK_LINKSCRIPT_NUMBER_H

// Numbers as the link-script text writes them, in the scripts' directives
// and in the preprocessor's line markers alike.

#include <cstdint>
#include <string>

// The value of a number as written (decimal, or hexadecimal after "0x"),
// limited to 32 bits. Malformed or too large numbers are counted errors;
// the value converted is returned all the same.
uint32_t parse_number(const std::string &text);

#endif
