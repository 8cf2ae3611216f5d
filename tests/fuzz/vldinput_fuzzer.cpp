// Fuzz target: the stand-in linker's input reader. The input is written to
// a file and read as an input object or archive, and as the file of a
// --just-symbols option; each read must end with the file's contents or a
// message.
#include "input_files.h"
#include "scratch_dir.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  vld::init_libelf();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string path = fuzz::scratch_dir() + "/input.o";
  fuzz::write_bytes(path, data, size);
  vld::InputArg arg;
  arg.path = path;
  vld::InputItem item;
  vld::read_input(arg, item);
  std::vector<std::pair<std::string, uint64_t>> symbols;
  vld::read_just_symbols(path, symbols);
  return 0;
}
