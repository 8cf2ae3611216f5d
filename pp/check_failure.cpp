#include "check_failure.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Shows the file as "pp/libvpp.cpp" or "link/region.cpp": the last folder
// and the file name, whatever the build's absolute source path is.
static const char *short_source_name(const char *file) {
  const char *last = strrchr(file, '/');
  if (!last)
    return file;
  for (const char *p = last - 1; p >= file; --p)
    if (*p == '/')
      return p + 1;
  return file;
}

void check_failure(const char *condition, const char *file, int line) {
  fprintf(stderr, "Internal error: assertion \"%s\" failed in %s:%d\n", condition,
          short_source_name(file), line);
  fflush(stderr);
  abort();
}
