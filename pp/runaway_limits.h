#ifndef VLINK_PP_RUNAWAY_LIMITS_H
#define VLINK_PP_RUNAWAY_LIMITS_H

// Limits on runaway preprocessing. They exist only to stop growth that no
// real script shows: a file that includes itself (on every level, or twice
// on each level), macros whose expansion doubles, a self-including file
// that expands a large macro on each level. Each ends the run with one
// message.

#include <cstddef>

namespace vpp {

struct Limits {
  // Files open at once (one inside the other).
  int include_depth = 200;
  // Files entered in one run.
  size_t files_entered = 100000;
  // Tokens one outermost macro invocation may produce.
  size_t invocation_tokens = size_t(1) << 22;
  // Tokens all macro expansions of one file may produce together: every
  // invocation below the limit above, repeated on every level of a
  // self-including file, would otherwise still give an output out of all
  // proportion.
  size_t expansion_tokens = size_t(1) << 25;
};

} // namespace vpp

#endif
