#ifndef VLINK_LINK_PROCESS_STATE_H
#define VLINK_LINK_PROCESS_STATE_H

// Every value of the driver that outlives one call, listed in one place.
//
// A link is one pass over the command line, and some of what it learns is
// kept process-wide because every stage needs it and the stages are many:
// the byte order of the first object, say, decides how every later one is
// read. When vlink runs once and exits that costs nothing; a program that
// runs the pipeline again in the same process (vplan, the unit tests, the
// fuzz targets) must start each run from the state a fresh process has,
// or the second run sees the first one's chip, section numbers and
// messages. reset_process_state() gives it that state. The values:
//
//   value                       declared in            reset to
//   error_count                 warn.h                 0
//   the message sink            warn.h                 the default sink
//   program_name                globals.h              none (freed)
//   endianness                  globals.h              2, not known yet
//   octets_per_data_address     globals.h              -1, not known yet
//   the line-marker table       lineinfo.h (linfo)     empty
//   the architecture cache      architecture.h         none
//   the vld run counter         run_ld.h               0
//   the next section id         section.h              0
//   what vld printed            outputmanager.h        nothing recorded
//   the version text            version.h              none (built again)
//   the option scanner          <getopt.h> (optind)    a fresh scan
//   -D and -I of the command    libvpp.h               empty lists
//   line (cmd_line_macros,
//   cmd_line_searchpath)
//
// Kept across a reset, on purpose:
// - the registry of temporary files and its exit and signal handlers
//   (cleanup.h): a file listed there belongs to no run but to the process
//   and must go when the process ends, however it ends;
// - libbfd's one-time initialisation (obj_utils.cpp) and the exit
//   handlers that free the program name and the version text: they hold
//   no result of a run;
// - the preprocessor's temporary-file hooks and runaway limits (libvpp.h):
//   set by whoever runs the preprocessor, plan_link on every run;
// - the block pool's slabs and free blocks (block_pool.h): memory, not a
//   result; the next run's model reuses it.

// Puts every value above back as a fresh process has it.
void reset_process_state();

// Replaces program_name with a heap copy of `name` (freed at exit).
void set_program_name(const char *name);

#endif
