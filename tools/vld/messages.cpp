#include "messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace vld {

namespace {
int errors = 0;

void emit(FILE *stream, const char *kind, const char *format, va_list args) {
  std::fputs("vld: ", stream);
  std::fputs(kind, stream);
  std::vfprintf(stream, format, args);
  std::fputc('\n', stream);
  std::fflush(stream);
}
} // namespace

void error(const char *format, ...) {
  va_list args;
  va_start(args, format);
  emit(stderr, "", format, args);
  va_end(args);
  ++errors;
}

void warning(const char *format, ...) {
  va_list args;
  va_start(args, format);
  emit(stderr, "warning: ", format, args);
  va_end(args);
}

void info(const char *format, ...) {
  va_list args;
  va_start(args, format);
  emit(stdout, "", format, args);
  va_end(args);
}

void fatal(const char *format, ...) {
  va_list args;
  va_start(args, format);
  emit(stderr, "", format, args);
  va_end(args);
  ++errors;
  std::exit(1);
}

int error_count() { return errors; }

void reset_error_count() { errors = 0; }

} // namespace vld
