#ifndef VLINK_PP_DIAGNOSTICS_H
#define VLINK_PP_DIAGNOSTICS_H

// Messages of the engine, in the usual compiler form
// "FILE:LINE:COL: error: MESSAGE" on standard error. The engine counts its
// errors and reports the count to the front end; it never ends the process.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace vpp {

struct Location {
  const std::string *file = nullptr; // null: no position (whole run)
  uint32_t line = 0;
  uint32_t col = 0;
};

class Diagnostics {
public:
  explicit Diagnostics(FILE *out = stderr) : out_(out) {}
  void error(const Location &loc, std::string_view message);
  void warning(const Location &loc, std::string_view message);
  void note(const Location &loc, std::string_view message);
  int error_count() const { return errors_; }

private:
  void emit(const Location &loc, const char *kind, std::string_view message);
  FILE *out_;
  int errors_ = 0;
};

} // namespace vpp

#endif
