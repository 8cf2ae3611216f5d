#include "fatal.h"

#include "warn.h"

#include <cstdarg>

void fatal(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  verror(format, ap);
  va_end(ap);
  end_run(1);
}

void end_run(int status) { throw FatalExit{status}; }
