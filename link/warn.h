#ifndef VLINK_LINK_WARN_H
#define VLINK_LINK_WARN_H

// Diagnostics of the driver. Both write one message to standard error;
// `error` also counts it, and the pipeline stops between steps when the
// count is not 0.

extern int error_count;

// "Warning: " MESSAGE "\n"
void warn(const char *format, ...) __attribute__((format(printf, 1, 2)));
// "Error: " MESSAGE "\n", and one more counted error.
void error(const char *format, ...) __attribute__((format(printf, 1, 2)));

#endif
