#ifndef VLD_IMAGE_WRITER_H
#define VLD_IMAGE_WRITER_H

#include "link_context.h"

#include <cstdint>
#include <vector>

// The linked image: an ELF32 ET_EXEC file for machine 219 with the inputs'
// core generation in e_flags, program headers from PHDRS, the output
// sections at their addresses (sh_addr in addressable units, sh_size in
// octets), and a symbol table. Nothing in it depends on file names or time.

namespace vld {

// Fills the contents of the output sections, stores the checksum and lays
// out the file. Returns false after reporting an error.
bool build_image(LinkContext &ctx, std::vector<uint8_t> &file);

} // namespace vld

#endif
