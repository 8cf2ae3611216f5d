#include "version.h"

#include "globals.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
const char banner[] = "(GNU Binutils) 2.18 ZOLT build 100-13387";
char *version_text = nullptr;

extern "C" void free_version_text() {
  free(version_text);
  version_text = nullptr;
}
} // namespace

const char *get_version_string() {
  if (version_text)
    return version_text;
  const char *name = program_name ? program_name : "";
  const char *base = name;
  if (const char *slash = strrchr(name, '/'))
    base = slash + 1;
  else if (const char *backslash = strrchr(name, '\\'))
    base = backslash + 1;
  size_t size = strlen(base) + 1 + strlen(banner) + 1;
  char *text = static_cast<char *>(malloc(size));
  if (!text)
    return nullptr;
  snprintf(text, size, "%s %s", base, banner);
  static bool freed_at_exit = false;
  if (!freed_at_exit) {
    atexit(free_version_text);
    freed_at_exit = true;
  }
  version_text = text;
  return version_text;
}

void forget_version_string() { free_version_text(); }
