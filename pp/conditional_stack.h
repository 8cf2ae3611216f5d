#ifndef VLINK_PP_CONDITIONAL_STACK_H
#define VLINK_PP_CONDITIONAL_STACK_H

// The conditional stack: the #if groups open in the files being read,
// whether the current line is skipped, and the include-guard detection
// that watches each file's outermost group.
//
// A conditional cannot span files, so every file read starts a segment of
// its own on the stack and leaves it, with whatever is still open, when it
// ends. The stack only keeps the state and its rules; the directives that
// drive it (reading names and conditions, reporting misplaced ones) are the
// engine's.
//
// Guard detection: a file whose only text is one group opened by
// "#ifndef X" (or "#if !defined X") can be skipped when it is included
// again while X is defined. A candidate is recorded when that group opens
// with nothing before it; any text or other directive outside it, before or
// after, spoils the detection.

#include "symbols.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vpp {

struct OpenConditional {
  uint32_t line = 0, col = 0; // the directive that opened it
  bool was_skipping = false;  // whether lines were skipped before it opened
  bool skip_elses = false;    // a group was taken (or it sits in a skipped one)
  uint8_t type = 0;           // the directive that opened or last continued it
  Symbol *guard = nullptr;    // the include-guard candidate it tests
};

class ConditionalStack {
public:
  // True inside a group not taken. Lexers read it (as a flag that lives as
  // long as the stack) to stay quiet on skipped lines.
  const bool &skipping() const { return skipping_; }

  // A file begins to be read.
  void enter_file();
  // The conditionals the current file has left open.
  std::span<const OpenConditional> open_in_file() const;
  // The current file ends: its conditionals go, lines are read again, and
  // the result is the macro that guards the whole file, if one was found.
  Symbol *leave_file();

  // Text, or a directive other than #if, #ifdef and #ifndef, was read
  // outside a group: the file is not wholly guarded.
  void note_text() { guard_valid_ = false; }

  // #if, #ifdef or #ifndef at `line`:`col`; `take` when its condition holds.
  // `guard`: the macro it tests for not being defined, if that is all it tests.
  void open(uint32_t line, uint32_t col, bool take, uint8_t type, Symbol *guard);
  // The innermost conditional of the current file; null when none is open.
  OpenConditional *innermost();
  // An #elif-like directive continues the innermost conditional (which the
  // caller has checked exists). True when its condition must be evaluated,
  // as no earlier group was taken; lines are then read unskipped until
  // take_elif is called, so that the condition is read as text.
  bool begin_elif(uint8_t type);
  void take_elif(bool take);
  // #else continues the innermost conditional.
  void begin_else(uint8_t type);
  // #endif: closes the innermost conditional and gives it back.
  OpenConditional close();

private:
  std::vector<OpenConditional> open_;
  std::vector<size_t> file_start_; // where each file's conditionals begin in open_
  bool skipping_ = false;
  bool guard_valid_ = false; // nothing spoilt the detection in this file yet
  Symbol *guard_ = nullptr;  // the macro of the file's closed outermost group
};

} // namespace vpp

#endif
