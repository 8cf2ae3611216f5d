#ifndef VLINK_LINK_FATAL_H
#define VLINK_LINK_FATAL_H

// The one way a stage of the driver ends the run before its end.
//
// A problem that leaves nothing sensible to go on with (an unknown chip, a
// region the chip cannot hold, an unknown option) is reported and counted
// like any error, then the run unwinds: FatalExit travels up to plan_link
// or link_main (link_plan.h, pipeline.h), which return its status, and
// main turns that into the process's exit status. Unwinding runs every
// destructor on the way, so the temporary files of the run go and the
// model lets go of itself; no code of the driver's library ends the
// process, and a program that calls it (vplan, a test, a fuzz target)
// goes on with its next run.
//
// The runs that end early on purpose with status 0 (--help, --version,
// --preprocess-only) take the same way out after printing what they print.

struct FatalExit {
  int status;
};

// "Error: " MESSAGE "\n" through `error`, then the run ends with status 1.
[[noreturn]] void fatal(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Ends the run with `status`; whatever it says has been said.
[[noreturn]] void end_run(int status);

#endif
