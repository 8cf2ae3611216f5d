// Fuzzes the link-script reader: any bytes as a script, parsed into a fresh
// model. Lexical, syntax and semantic errors are expected; crashes, hangs,
// leaks and sanitizer reports are not.
#include "architecture.h"
#include "fatal.h"
#include "lineinfo.h"
#include "parser_handlers.h"
#include "warn.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

static std::string script_path;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  const char *dir = getenv("TMPDIR");
  script_path = std::string(dir && *dir ? dir : "/tmp") + "/vlink-fuzz-" +
                std::to_string(getpid()) + ".link";
  atexit([] { unlink(script_path.c_str()); });
  // The architecture is looked up once per process and kept: an unknown
  // chip would end the process, so the cache is filled first.
  architecture_for_chip("vel100");
  return 0;
}

// The line-marker table outlives a parse in the driver; here it would grow
// with every input.
static void forget_line_markers() {
  while (linfo) {
    LineInfo *below = linfo->prev;
    free(linfo->file);
    delete linfo;
    linfo = below;
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FILE *file = fopen(script_path.c_str(), "wb");
  if (!file)
    abort();
  if (size && fwrite(data, 1, size, file) != size)
    abort();
  fclose(file);

  error_count = 0;
  {
    LinkScript script;
    try {
      parse_file(script_path, script);
    } catch (const FatalExit &) {
      // A fatal error: the driver would end here with status 1.
    }
  }
  forget_line_markers();
  return 0;
}
