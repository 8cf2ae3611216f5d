#ifndef VLD_MESSAGES_H
#define VLD_MESSAGES_H

// vld's diagnostics: one line each, beginning "vld: ". Errors and warnings
// go to standard error, information to standard output. Errors are counted;
// the link stops at the next check of the count and exits with status 1.

namespace vld {

void error(const char *format, ...) __attribute__((format(printf, 1, 2)));
void warning(const char *format, ...) __attribute__((format(printf, 1, 2)));
void info(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Reports an error and ends the process with status 1 (after the exit
// handlers have removed any temporary output file).
[[noreturn]] void fatal(const char *format, ...) __attribute__((format(printf, 1, 2)));

int error_count();
// Starts the count again from 0, for a process that runs several links.
void reset_error_count();

} // namespace vld

#endif
