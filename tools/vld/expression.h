#ifndef VLD_EXPRESSION_H
#define VLD_EXPRESSION_H

#include "link_context.h"

#include <cstdint>

// Evaluation of script expressions with GNU ld's meaning of the location
// counter: inside an output section a plain number assigned to "." (or to
// a symbol) is an offset from the section's start, while a value made
// absolute (ABSOLUTE(), or an address of a symbol in a section) is an
// address. All values are kept as addresses internally; `kind` remembers
// how a result counts when it is assigned.

namespace vld {

struct Value {
  enum Kind { Number, Absolute, Relative };
  uint64_t v = 0;
  Kind kind = Number;
};

struct EvalState {
  LinkContext &ctx;
  bool in_section = false;
  uint64_t section_start = 0;
  uint64_t dot = 0;
  bool report = false;     // the last pass: report undefined names
  bool unresolved = false; // set when an undefined name was read
  const char *where = "";  // the script (or "--defsym") for messages
};

Value evaluate(const Expr &e, EvalState &st);

// The address `.` gets from an assigned value.
inline uint64_t dot_from(const Value &v, const EvalState &st) {
  return (st.in_section && v.kind == Value::Number) ? st.section_start + v.v : v.v;
}

} // namespace vld

#endif
