#ifndef VLINK_TESTS_UNIT_RUN_END_H
#define VLINK_TESTS_UNIT_RUN_END_H

// How a call into the driver ended its run: the status a fatal error (or
// --help and its kind) unwound with, the status the process would end
// with, and what it printed on the way. The error count is left as it was.

#include "fatal.h"
#include "warn.h"

#include <gtest/gtest.h>

#include <string>

namespace unit_test {

struct RunEnd {
  bool ended = false; // a FatalExit came out
  int status = -1;    // its status
  std::string out, err;
};

template <typename Call> RunEnd run_end(Call &&call) {
  RunEnd result;
  const int errors = error_count;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  try {
    call();
  } catch (const FatalExit &end) {
    result.ended = true;
    result.status = end.status;
  }
  fflush(stdout);
  result.err = testing::internal::GetCapturedStderr();
  result.out = testing::internal::GetCapturedStdout();
  error_count = errors;
  return result;
}

} // namespace unit_test

#endif
