#ifndef VLINK_LINK_TEMPORARYFILE_H
#define VLINK_LINK_TEMPORARYFILE_H

#include "nocopy.h"

#include <cstdio>
#include <string>

// One temporary file of the driver: a generated linker script, an
// intermediate image or a capture of vld's output. The file is created
// unique from "DIR/PREFIX.XXXXXX.SUFFIX" and opened for writing; it is
// removed when the object goes, unless it is kept. A file that is not kept
// is also listed with the cleanup registry, so it goes when the process
// ends early.
class TemporaryFile : NoCopy {
public:
  // `dir` (may be null) is used when it can be read and written, else the
  // system's temporary directory. Failures are reported with `error`; the
  // object then has no stream.
  TemporaryFile(const char *prefix, const char *suffix, bool keep_, const char *dir);
  ~TemporaryFile();

  // Closes the stream if one is open: 0 when every write and the close
  // succeeded (or none was open), else the system's error number.
  int close();
  // Closes the stream after the driver wrote the file: a failed write or
  // close is reported with `error`, naming the file and the reason, and the
  // half-written file is removed, also when it was to be kept. False then.
  bool finish();
  // Closes, then opens the file again with `mode`; true when it opened.
  bool reopen(const char *mode);

  FILE *get_file() const { return file; }
  const std::string &get_path() const { return path; }

private:
  const bool keep;
  std::string path;
  FILE *file = nullptr;
  // The file at `path` is ours: only then is it removed.
  bool created = false;
};

#endif
