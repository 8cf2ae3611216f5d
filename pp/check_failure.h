#ifndef VLINK_PP_CHECK_FAILURE_H
#define VLINK_PP_CHECK_FAILURE_H

// The report of a failed internal consistency check, shared by the
// preprocessor and the driver: it names the condition and the source file,
// then aborts.

[[noreturn]] void check_failure(const char *condition, const char *file, int line);

#endif
