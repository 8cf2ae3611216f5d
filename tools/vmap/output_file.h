#ifndef VMAP_OUTPUT_FILE_H
#define VMAP_OUTPUT_FILE_H

#include <string>

// Writes vmap's outputs: "-" is standard output; a device or pipe is
// written into; any other file is written beside its final name and renamed
// into place, so no half-written file is ever left and no temporary stays.

namespace vmap {

// Returns false with `error` set ("vmap: FILE: ...") on failure.
bool write_output(const std::string &path, const std::string &text, std::string &error);

// Whether two paths name the same existing file, so that an output never
// replaces a map being read.
bool same_file(const std::string &a, const std::string &b);

} // namespace vmap

#endif
