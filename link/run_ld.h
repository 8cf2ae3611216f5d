#ifndef VLINK_LINK_RUN_LD_H
#define VLINK_LINK_RUN_LD_H

#include "arguments.h"

#include <string>
#include <vector>

// Which relaxation a vld run may do (only with --relax on the command line).
enum relaxation_mode { relax_everything = 0, relax_pic = 1, relax_none = 2 };

// The linker the driver runs, derived from the driver's own argv[0]:
// bin/vlink runs bin/vld, tools-vlink runs tools-ld, vlink runs vld.
std::string find_linker(const std::string &argv0);

// vld's argument vector (without the terminating null): the linker, the
// relaxation option, ld_args, the -Xld words, -T SCRIPT, -o OUTPUT, -EL.
std::vector<std::string> make_ld_command(const std::string &linker, const Arguments &args,
                                         const std::string &linkscript,
                                         const std::string &output_file,
                                         const std::vector<std::string> &ld_args,
                                         relaxation_mode relax_mode);

// Runs vld once with its standard output and standard error captured in
// the current directory, hands the captures to the OutputManager and
// returns the wait status. Any non-zero status is a failed run.
int run_ld(const std::string &argv0, const Arguments &args, const std::string &linkscript,
           const std::string &output_file, const std::vector<std::string> &ld_args,
           relaxation_mode relax_mode);

// Number of vld runs started or attempted so far in this process.
unsigned ld_run_count();
// Counts from 0 again (reset_process_state, process_state.h).
void reset_ld_run_count();

#endif
