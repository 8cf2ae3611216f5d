#ifndef VLINK_FILEIO_CHECKED_WRITE_H
#define VLINK_FILEIO_CHECKED_WRITE_H

#include <cstdio>
#include <string>

// Outputs are checked to the end: a stream's buffered bytes can fail on
// any write, on the flush or on the close (a full disk shows only there),
// and a file that failed must not stay behind looking complete.

namespace fileio {

// Flushes and closes `f`. 0 when every write since it was opened and the
// close succeeded, else the system's error number (EIO when a write failed
// and the reason is lost).
int close_checked(FILE *f);

// Writes `bytes` to `path` (created or truncated) and closes it, checked.
// 0 on success, else the error number; `opened` tells whether the file
// could be opened at all. A failed regular file is removed.
int write_file(const std::string &path, const std::string &bytes, bool &opened);

// Removes a half-written output, only when it is a regular file: a device
// (/dev/full, /dev/null) or a pipe named as the output is never removed.
void remove_failed_output(const std::string &path);

} // namespace fileio

#endif
