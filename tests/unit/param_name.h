#ifndef VLINK_TESTS_UNIT_PARAM_NAME_H
#define VLINK_TESTS_UNIT_PARAM_NAME_H

// Short, readable names for the cases of a parameterised test, made from a
// text of the case (its input, say): the case's number, then the text with
// every run of characters a test name may not hold turned into one "_",
// cut to a few words. "out/prog.elf" as case 0 gives "0_out_prog_elf".

#include <cctype>
#include <cstddef>
#include <string>

namespace test_names {

inline std::string param_name(size_t index, const std::string &text) {
  constexpr size_t kMaxSize = 28;
  std::string name = std::to_string(index) + "_";
  for (char c : text) {
    if (name.size() >= kMaxSize)
      break;
    if (std::isalnum(static_cast<unsigned char>(c)))
      name += c;
    else if (name.back() != '_')
      name += '_';
  }
  while (name.back() == '_')
    name.pop_back();
  return name;
}

} // namespace test_names

#endif
