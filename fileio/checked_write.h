#ifndef VLINK_FILEIO_CHECKED_WRITE_H
#define VLINK_FILEIO_CHECKED_WRITE_H

#include <cstdio>
#include <functional>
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

// Opens `path` for writing (created or truncated), lets `emit` write into
// it (0 or the error number of what failed), closes it checked and removes
// it when anything failed, as write_file does.
int write_file_with(const std::string &path, bool &opened,
                    const std::function<int(FILE *)> &emit);

// Copies everything `from` holds, from its start, to `to`. 0 on success,
// else the error number of the read or the write that failed.
int copy_stream(FILE *from, FILE *to);

// An anonymous temporary file, read and written, gone when closed: room
// for a text too large to be held in memory until it may be written. It
// is made in $TMPDIR (else /tmp) and never has a name there, so nothing
// can be left behind. Null with errno set when none can be made.
FILE *open_spool();

// Removes a half-written output, only when it is a regular file: a device
// (/dev/full, /dev/null) or a pipe named as the output is never removed.
void remove_failed_output(const std::string &path);

} // namespace fileio

#endif
