#ifndef VLINK_TESTS_UNIT_FILE_TEXT_H
#define VLINK_TESTS_UNIT_FILE_TEXT_H

// A file's whole contents as a string, and a file written from one: the
// fixtures and outputs of tests that run programs.

#include <fstream>
#include <iterator>
#include <string>

namespace unit_test {

// The file's octets; "" when it cannot be read.
inline std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes `path` hold exactly `text`.
inline void write_file(const std::string &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

} // namespace unit_test

#endif
