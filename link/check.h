#ifndef VLINK_LINK_CHECK_H
#define VLINK_LINK_CHECK_H

// Internal consistency checks. They guard against program faults, not user
// input, and stay on in every build type: a failed one names the condition
// and the source file, then aborts.

[[noreturn]] void vlink_assert_fail(const char *condition, const char *file, int line);

#define VLINK_ASSERT(cond)                                                     \
  ((cond) ? (void)0 : vlink_assert_fail(#cond, __FILE__, __LINE__))

#endif
