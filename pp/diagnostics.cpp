#include "diagnostics.h"

namespace vpp {

void Diagnostics::emit(const Location &loc, const char *kind, std::string_view message) {
  if (loc.file) {
    if (loc.line == 0)
      fprintf(out_, "%s: ", loc.file->c_str());
    else if (loc.col)
      fprintf(out_, "%s:%u:%u: ", loc.file->c_str(), loc.line, loc.col);
    else
      fprintf(out_, "%s:%u: ", loc.file->c_str(), loc.line);
  }
  fprintf(out_, "%s: %.*s\n", kind, static_cast<int>(message.size()), message.data());
}

void Diagnostics::error(const Location &loc, std::string_view message) {
  ++errors_;
  emit(loc, "error", message);
}

void Diagnostics::warning(const Location &loc, std::string_view message) {
  emit(loc, "warning", message);
}

} // namespace vpp

namespace vpp {
void Diagnostics::note(const Location &loc, std::string_view message) { emit(loc, "note", message); }
} // namespace vpp
