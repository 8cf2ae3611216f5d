#ifndef VLINK_TOOLS_VPLAN_CHECK_SUPPORT_H
#define VLINK_TOOLS_VPLAN_CHECK_SUPPORT_H

// What several families of checks share: places, the user's addresses,
// and reading vlink's own messages back.

#include "finding.h"

#include "source_location.h"

#include <cstdint>
#include <string>
#include <vector>

class Region;
class Section;
struct LinkScript;

namespace vplan {

struct CheckInput;

// The model's record of a place as a finding's place.
SourcePosition position_of(const SourceLocation &location);

// "FILE:LINE", for a place mentioned inside a message; empty when unknown.
std::string describe(const SourceLocation &location);

// "0x1ff".
std::string hex(uint32_t value);

// "0x100-0x1ff": the region's bounds in the link script's addresses.
std::string address_range(const Region &region);

// "'name' from 'file'" for one section, or "'name'" for one of no file.
std::string describe_section(const Section &section);

// The names of the sections for which vlink found no segment, from its
// "Couldn't find matching segment for section '%s'" messages (the name up
// to its last '?', as vlink shows it), each once, in message order.
std::vector<std::string> unmatched_section_names(const std::vector<std::string> &messages);

// The files the link script was read from: those named on the command
// line, then those the model's places name (included files among them).
std::vector<std::string> script_files(const CheckInput &input);

// The names of the declared segments, in name order: the candidates when
// a check names the segment probably meant.
std::vector<std::string> segment_names(const LinkScript &linkscript);

// The part of a section name a segment name must match: up to the first
// '?'.
std::string segment_part(const std::string &section_name);

} // namespace vplan

#endif
