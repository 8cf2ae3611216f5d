#ifndef VLINK_PP_CHECK_H
#define VLINK_PP_CHECK_H

// Internal consistency checks of the preprocessor. They guard against
// program faults, not user input, and stay on in every build type: a failed
// one names the condition and the source file, then aborts.

[[noreturn]] void pp_check_fail(const char *condition, const char *file, int line);

#define PP_CHECK(cond) ((cond) ? (void)0 : pp_check_fail(#cond, __FILE__, __LINE__))

#endif
