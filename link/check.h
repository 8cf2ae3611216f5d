#ifndef VLINK_LINK_CHECK_H
#define VLINK_LINK_CHECK_H

// Internal consistency checks. They guard against program faults, not user
// input, and stay on in every build type: a failed one names the condition
// and the source file, then aborts.

#include "check_failure.h"

#define VLINK_ASSERT(cond)                                                     \
  ((cond) ? (void)0 : check_failure(#cond, __FILE__, __LINE__))

#endif
