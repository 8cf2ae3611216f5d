// Fuzz target: the stand-in linker's script parser. The input is the text
// of a linker script; parsing must end with a result or a message.
#include "script_parser.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  vld::Script script;
  vld::parse_script("fuzz.ld", text, script);
  // The lone-expression form serves --defsym.
  vld::parse_expression_text("--defsym x", text);
  return 0;
}
