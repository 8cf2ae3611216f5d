// Fuzz target: a whole link by the stand-in linker, over a linker script
// and an input file taken from the fuzzer's bytes, so that what the reader
// accepts also meets layout, relaxation, relocation and the image writer.
// Input: one options byte (bit 0: --relax, bit 1: --pic-relax, bit 2:
// --gc-sections, bit 3: -EL, bit 4: --whole-archive, bit 5: a map file),
// two bytes of script length (little-endian), the script, then the input
// file (an object or an archive). The link must end with an image or with
// messages and exit status 1.
#include "input_files.h"
#include "link.h"
#include "messages.h"
#include "scratch_dir.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 3)
    return 0;
  unsigned flags = data[0];
  size_t script_size = data[1] | size_t(data[2]) << 8;
  data += 3;
  size -= 3;
  if (script_size > size)
    return -1;

  const std::string &dir = fuzz::scratch_dir();
  const std::string script = dir + "/link.ld", input = dir + "/input.o",
                    output = dir + "/out.elf", map = dir + "/out.map";
  fuzz::write_bytes(script, data, script_size);
  fuzz::write_bytes(input, data + script_size, size - script_size);

  std::vector<std::string> words = {"vld"};
  if (flags & 1)
    words.push_back("--relax");
  else if (flags & 2)
    words.push_back("--pic-relax");
  if (flags & 4)
    words.push_back("--gc-sections");
  if (flags & 16)
    words.push_back("--whole-archive");
  words.insert(words.end(), {input, "-T", script, "-o", output});
  if (flags & 8)
    words.push_back("-EL");
  if (flags & 32)
    words.insert(words.end(), {"-Map", map});
  std::vector<char *> argv;
  for (std::string &w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);

  vld::reset_error_count();
  vld::link(static_cast<int>(words.size()), argv.data());
  return 0;
}
