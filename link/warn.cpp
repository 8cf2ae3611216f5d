#include "warn.h"

#include <cstdarg>
#include <cstdio>

int error_count = 0;

static void report(const char *prefix, const char *format, va_list ap) {
  fputs(prefix, stderr);
  vfprintf(stderr, format, ap);
  fputc('\n', stderr);
}

void warn(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  report("Warning: ", format, ap);
  va_end(ap);
}

void error(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  report("Error: ", format, ap);
  va_end(ap);
  ++error_count;
}
