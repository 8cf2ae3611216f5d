#ifndef VLINK_PP_REPORTER_H
#define VLINK_PP_REPORTER_H

// How the parts of the engine report: through one Reporter, which knows
// the current position (the file and the token last read from the files,
// what a message "FILE:LINE:COL:" names when nothing closer is known) and
// whether a fatal error has ended the run. After a fatal error nothing more
// is said: the run stops at once and what follows would only be noise.
//
// The lexers, the include stack and pasting, below the parts, report to
// Diagnostics directly; the Reporter adds the position and the fatal state
// above it.

#include "diagnostics.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vpp {

struct Position {
  const std::string *file = nullptr;
  uint32_t line = 0;
  uint32_t col = 0;
};

class Reporter {
public:
  explicit Reporter(Diagnostics &diags) : diags_(diags) {}
  Reporter(const Reporter &) = delete;
  Reporter &operator=(const Reporter &) = delete;

  // The position: set for every token read from a file, and whenever the
  // file being read changes.
  const Position &position() const { return pos_; }
  void set_position(const Position &p) { pos_ = p; }
  void set_position(const std::string *file, uint32_t line, uint32_t col) {
    pos_ = {file, line, col};
  }
  void set_file(const std::string *file) { pos_.file = file; }
  const std::string *file() const { return pos_.file; }
  uint32_t line() const { return pos_.line; }
  Location here() const { return Location{pos_.file, pos_.line, pos_.col}; }

  // Errors and warnings, unless a fatal error was reported.
  void error(const Location &loc, std::string_view msg) {
    if (!fatal_)
      diags_.error(loc, msg);
  }
  void warning(const Location &loc, std::string_view msg) {
    if (!fatal_)
      diags_.warning(loc, msg);
  }
  // The same at the current position.
  void error(std::string_view msg) { error(here(), msg); }
  void warning(std::string_view msg) { warning(here(), msg); }
  // A note goes with the message just given.
  void note(const Location &loc, std::string_view msg) { diags_.note(loc, msg); }
  // An error that ends the run: the first one is reported, and from then
  // on is_fatal() holds and every part stops reading.
  void fatal(const Location &loc, std::string_view msg) {
    if (fatal_)
      return;
    diags_.error(loc, msg);
    fatal_ = true;
    if (stop_)
      *stop_ = true;
  }
  void fatal(std::string_view msg) { fatal(here(), msg); }
  bool is_fatal() const { return fatal_; }
  // A flag of the expander's own that a fatal error sets too: it checks it
  // for every token it gives, where one more load through this Reporter
  // would cost about one per cent of the run.
  void also_stop(bool *flag) { stop_ = flag; }

  Diagnostics &diagnostics() { return diags_; }
  int error_count() const { return diags_.error_count(); }

private:
  Diagnostics &diags_;
  Position pos_;
  bool fatal_ = false;
  bool *stop_ = nullptr;
};

} // namespace vpp

#endif
