// Linker-script output of input sections: the input-section patterns that
// select one section of one object.
#include "inputsection.h"
#include "segment.h"

#include <cstring>

namespace {

// A segment with the Keep option protects its sections from the linker's
// garbage collection.
bool kept(const SegmentPointer &segment) { return segment && segment->keep(); }

} // namespace

std::string InputSection::escape_name(const std::string &name) {
  std::string escaped;
  escaped.reserve(name.size());
  for (char c : name) {
    if (c != '\0' && std::strchr("*?[]\\", c))
      escaped += '\\';
    escaped += c;
  }
  return escaped;
}

void InputSection::maybe_output_alignment_directive(const std::string &indent, FILE *out) {
  if (alignment == 0)
    return;
  // A circular section as large as the address space asks for 2**32, so
  // the value is computed in 64 bits; the shift must stay defined whatever
  // power a malformed object declares.
  const unsigned long long value = alignment < 64 ? 1ull << alignment : 0ull;
  fprintf(out, "%s. = ALIGN(0x%llx);\n", indent.c_str(), value);
}

void InputSection::output(const std::string &indent, FILE *out) {
  maybe_output_alignment_directive(indent, out);
  const bool keep = kept(segment);
  // The file pattern ends in "*" so that it also matches names continuing
  // after the object's own name.
  fprintf(out, "%s%s%s*(%s)%s\n", indent.c_str(), keep ? "KEEP(" : "",
          escape_name(get_filename()).c_str(), escape_name(name).c_str(), keep ? ")" : "");
}

void InputSection::output_numbered(const std::string &indent, FILE *out) {
  const bool keep = kept(segment);
  fprintf(out, "%sS%04x : { %s%s*(%s)%s }\n", indent.c_str(), static_cast<unsigned>(id),
          keep ? "KEEP(" : "", escape_name(get_filename()).c_str(), escape_name(name).c_str(),
          keep ? ")" : "");
}

void InputSection::output_numbered_with_alignment(const std::string &indent, FILE *out) {
  maybe_output_alignment_directive(indent, out);
  output_numbered(indent, out);
}
