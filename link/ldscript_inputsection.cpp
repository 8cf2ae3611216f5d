// Linker-script output of input sections: the input-section patterns that
// select one section of one object.
#include "inputsection.h"
#include "ldscript_text.h"
#include "segment.h"

namespace {

// A segment with the Keep option protects its sections from the linker's
// garbage collection.
bool kept(const SegmentPointer &segment) { return segment && segment->keep(); }

} // namespace

std::string InputSection::escape_name(const std::string &name) {
  std::string escaped;
  escaped.reserve(name.size());
  for (char c : name) {
    if (ldscript::needs_escape(c))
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
  ldscript::Line(out).put(indent).put(". = ALIGN(0x").put_hex(value, 1).put(");\n");
}

// The input-section description of this one section: the file pattern ends
// in "*" so that it also matches names continuing after the object's own
// name.
void InputSection::output_pattern(ldscript::Line &line) const {
  const bool keep = kept(segment);
  if (keep)
    line.put("KEEP(");
  line.put_escaped(get_filename()).put("*(").put_escaped(name).put(keep ? "))" : ")");
}

void InputSection::output(const std::string &indent, FILE *out) {
  maybe_output_alignment_directive(indent, out);
  ldscript::Line line(out);
  line.put(indent);
  output_pattern(line);
  line.put("\n");
}

void InputSection::output_numbered(const std::string &indent, FILE *out) {
  ldscript::Line line(out);
  line.put(indent).put("S").put_hex(id, 4).put(" : { ");
  output_pattern(line);
  line.put(" }\n");
}

void InputSection::output_numbered_with_alignment(const std::string &indent, FILE *out) {
  maybe_output_alignment_directive(indent, out);
  output_numbered(indent, out);
}
