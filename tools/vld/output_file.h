#ifndef VLD_OUTPUT_FILE_H
#define VLD_OUTPUT_FILE_H

#include <cstdint>
#include <string>
#include <vector>

// Writing a result file safely: the bytes go to a temporary file beside
// the target, which is renamed over the target only when everything was
// written. A failure, an exit or a fatal signal removes the temporary file,
// so no half-written output is ever left behind.

namespace vld {

// Returns false (after reporting the error) when the file could not be
// written; the target is then untouched. A target that exists and is not a
// regular file (/dev/null, a pipe) is written in place, never replaced. `executable` gives the file the
// execute permissions the umask allows.
bool write_file_atomically(const std::string &path, const std::vector<uint8_t> &bytes,
                           bool executable);

// True when `path` names a regular file or nothing: only such a path may be
// replaced or removed.
bool is_regular_or_absent(const std::string &path);

} // namespace vld

#endif
