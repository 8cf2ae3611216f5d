#ifndef VLINK_PP_SOURCE_H
#define VLINK_PP_SOURCE_H

// A source file read into memory, ready for the lexer: backslash-newlines
// are spliced out (their positions kept so lines and columns stay right),
// CR LF becomes LF, and the text always ends with a newline.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vpp {

struct SourceText {
  std::unique_ptr<char[]> data; // size + 1 bytes: the text and a NUL
  size_t size = 0;              // includes the final '\n'
  // Offsets in `data` where a physical line break was spliced out. The high
  // bit marks a splice whose backslash was followed by blanks.
  std::vector<uint32_t> splices;
  static constexpr uint32_t kSpaceSplice = 0x80000000u;

  const char *begin() const { return data.get(); }
  const char *end() const { return data.get() + size; }
};

// Builds the lexer's text from raw file contents.
SourceText prepare_source(std::string_view raw);

} // namespace vpp

#endif
