#ifndef VLINK_PP_RUNAWAY_LIMITS_H
#define VLINK_PP_RUNAWAY_LIMITS_H

// Limits on runaway preprocessing. They exist only to stop growth that no
// real script shows: a file that includes itself (on every level, or twice
// on each level), macros whose expansion doubles, a self-including file
// that expands a large macro on each level. Each ends the run with one
// message. No real script may reach them, however large, so the two totals
// are not fixed: each is a constant (which is what small inputs meet, so
// their messages name it) or a generous multiple of what was read, whichever
// is more. A script ten times larger may enter ten times the files and
// expand to ten times the tokens; a runaway grows without reading more.

#include <cstddef>
#include <limits>

namespace vpp {

struct Limits {
  // Files open at once (one inside the other).
  int include_depth = 200;
  // Files entered in one run: this many, or one for each
  // `bytes_per_file_entered` bytes of distinct files read. Reading a file
  // again adds nothing, so a file that includes itself twice on each level
  // stops however large it is. (An #include line takes a dozen bytes.)
  size_t files_entered = 100000;
  size_t bytes_per_file_entered = 8;
  // Tokens one outermost macro invocation may produce.
  size_t invocation_tokens = size_t(1) << 22;
  // Tokens all macro expansions of one file may produce together: this many,
  // or `expansion_tokens_per_token_read` for each token read from the files
  // (each reading counted). Every invocation below the limit above,
  // repeated on every level of a self-including file, would otherwise still
  // give an output out of all proportion to the input.
  size_t expansion_tokens = size_t(1) << 25;
  size_t expansion_tokens_per_token_read = 64;
};

namespace runaway_detail {
inline size_t at_least(size_t floor, size_t units, size_t per_unit) {
  if (per_unit && units > std::numeric_limits<size_t>::max() / per_unit)
    return std::numeric_limits<size_t>::max();
  return units * per_unit > floor ? units * per_unit : floor;
}
} // namespace runaway_detail

// The most files a run may enter, `distinct_bytes` bytes of files read.
inline size_t max_files_entered(const Limits &l, size_t distinct_bytes) {
  if (l.bytes_per_file_entered == 0)
    return l.files_entered;
  return runaway_detail::at_least(l.files_entered, distinct_bytes / l.bytes_per_file_entered, 1);
}

// The most tokens the expansions of a file may produce, `tokens_read`
// tokens read.
inline size_t max_expansion_tokens(const Limits &l, size_t tokens_read) {
  return runaway_detail::at_least(l.expansion_tokens, tokens_read,
                                  l.expansion_tokens_per_token_read);
}

} // namespace vpp

#endif
