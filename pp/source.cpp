#include "source.h"

#include <cstdio>
#include <cstring>

namespace vpp {

SourceText prepare_source(std::string_view raw) {
  SourceText src;
  // Room for the text, a newline that may be added and the NUL.
  src.data = std::make_unique<char[]>(raw.size() + 2);
  char *out = src.data.get();
  const char *p = raw.data();
  const char *end = p + raw.size();
  bool simple = memchr(p, '\\', raw.size()) == nullptr && memchr(p, '\r', raw.size()) == nullptr;
  if (simple) {
    memcpy(out, p, raw.size());
    out += raw.size();
  } else {
    while (p < end) {
      char c = *p;
      if (c == '\r' && p + 1 < end && p[1] == '\n') {
        ++p;
        continue;
      }
      if (c == '\\') {
        const char *q = p + 1;
        while (q < end && (*q == ' ' || *q == '\t' || *q == '\f' || *q == '\v'))
          ++q;
        if (q < end && *q == '\r' && q + 1 < end && q[1] == '\n')
          ++q;
        if (q < end && *q == '\n') {
          uint32_t at = static_cast<uint32_t>(out - src.data.get());
          if (q != p + 1 && !(q[-1] == '\r' && q == p + 2))
            at |= SourceText::kSpaceSplice;
          src.splices.push_back(at);
          p = q + 1;
          continue;
        }
      }
      *out++ = c;
      ++p;
    }
  }
  if (out == src.data.get() || out[-1] != '\n')
    *out++ = '\n';
  *out = '\0';
  src.size = static_cast<size_t>(out - src.data.get());
  return src;
}

} // namespace vpp
