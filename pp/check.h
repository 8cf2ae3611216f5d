#ifndef VLINK_PP_CHECK_H
#define VLINK_PP_CHECK_H

// Internal consistency checks of the preprocessor. They guard against
// program faults, not user input, and stay on in every build type.

#include "check_failure.h"

#define PP_CHECK(cond) ((cond) ? (void)0 : check_failure(#cond, __FILE__, __LINE__))

#endif
