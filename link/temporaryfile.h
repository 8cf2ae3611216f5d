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

  // Closes the stream if one is open; the result of fclose, 0 when none was.
  int close();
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
