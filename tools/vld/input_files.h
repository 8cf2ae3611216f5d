#ifndef VLD_INPUT_FILES_H
#define VLD_INPUT_FILES_H

#include "link_model.h"
#include "options.h"

#include <memory>
#include <string>
#include <vector>

// Reading relocatable DSP objects and ar archives. Everything read from a
// file is checked before use (offsets, sizes, indices, string ends), so a
// truncated or corrupted file gives a message, never a crash.

namespace vld {

// One input word: an object, or an archive with its members.
struct InputItem {
  std::string path;
  bool archive = false;
  bool whole_archive = false;
  int group = -1;
  std::vector<std::unique_ptr<InputFile>> files; // the object, or every member
};

// Reads `arg`; reports problems through error(). Returns false when the
// file could not be used at all.
bool read_input(const InputArg &arg, InputItem &item);

// Reads the global symbols defined in FILE (an object or a linked image)
// for --just-symbols, as (name, absolute value) pairs.
bool read_just_symbols(const std::string &path,
                       std::vector<std::pair<std::string, uint64_t>> &symbols);

// Must be called once before any file is read.
void init_libelf();

} // namespace vld

#endif
