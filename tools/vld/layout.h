#ifndef VLD_LAYOUT_H
#define VLD_LAYOUT_H

#include "link_context.h"

// Address assignment: walks the SECTIONS steps, gives every output and
// input section its address and every script symbol its value, then checks
// regions and overlaps. Two rules the driver's scripts rely on:
//  - an output section without an address starts at its memory region's
//    next free address (or, without a region, at the location counter),
//    aligned only as its first input section requires;
//  - an assignment to "." between output sections does not move a memory
//    region's next free address.
// Passes repeat until symbol values settle, so a symbol may be used before
// the statement that defines it.

namespace vld {

// Returns false when an error was reported.
bool assign_addresses(LinkContext &ctx);

} // namespace vld

#endif
