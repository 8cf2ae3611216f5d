// Fuzzes the link-script reader: any bytes as a script, parsed into a fresh
// model from a fresh process's state. Lexical, syntax and semantic errors
// are expected, fatal ones too (they unwind as they do to plan_link);
// crashes, hangs, leaks and sanitizer reports are not.
#include "fatal.h"
#include "parser_handlers.h"
#include "process_state.h"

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
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FILE *file = fopen(script_path.c_str(), "wb");
  if (!file)
    abort();
  if (size && fwrite(data, 1, size, file) != size)
    abort();
  fclose(file);

  // Each input is read as by a new run: no chip, no line markers, no
  // errors counted yet.
  reset_process_state();
  {
    LinkScript script;
    try {
      parse_file(script_path, script);
    } catch (const FatalExit &) {
      // A fatal error: the driver would end here with status 1.
    }
  }
  return 0;
}
