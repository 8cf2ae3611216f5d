#include "temporaryfile.h"

#include "checked_write.h"
#include "cleanup.h"
#include "warn.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#define HAVE_DECL_BASENAME 1
#include <libiberty.h>
#include <vector>
#include <unistd.h>

static bool usable_directory(const char *dir) { return access(dir, R_OK | W_OK) == 0; }

TemporaryFile::TemporaryFile(const char *prefix, const char *suffix, bool keep_,
                             const char *dir)
    : keep(keep_) {
  const char *directory = dir;
  if (!directory || !usable_directory(directory))
    directory = choose_tmpdir();

  size_t dir_length = strlen(directory);
  const char *separator = "";
  if (dir_length > 0 && directory[dir_length - 1] != '/' && directory[dir_length - 1] != '\\')
    separator = "/";

  if (!usable_directory(directory)) {
    error("Directory %s is not writable for temporary files.", directory);
    return;
  }

  std::string pattern = std::string(directory) + separator + prefix + ".XXXXXX." + suffix;
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd;
  int saved_errno;
  {
    // No signal may end the process between creating and registering.
    CleanupSignalsHeld held;
    fd = mkstemps(name.data(), static_cast<int>(strlen(suffix) + 1));
    saved_errno = errno;
    if (fd >= 0 && !keep)
      register_temporary(name.data());
  }
  path = name.data();
  if (fd >= 0) {
    created = true;
    file = fdopen(fd, "w");
    saved_errno = errno;
    if (!file)
      ::close(fd);
  }
  if (!file)
    error("Failed to create temporary file : %s\n", strerror(saved_errno));
}

TemporaryFile::~TemporaryFile() {
  close();
  if (!keep && created)
    remove_temporary(path.c_str());
}

int TemporaryFile::close() {
  if (!file)
    return 0;
  int result = fileio::close_checked(file);
  file = nullptr;
  return result;
}

bool TemporaryFile::finish() {
  int result = close();
  if (result == 0)
    return true;
  error("Failed to write temporary file %s: %s", path.c_str(), strerror(result));
  if (created) {
    remove_temporary(path.c_str());
    created = false;
  }
  return false;
}

bool TemporaryFile::reopen(const char *mode) {
  close();
  if (path.empty())
    return false;
  file = fopen(path.c_str(), mode);
  return file != nullptr;
}
