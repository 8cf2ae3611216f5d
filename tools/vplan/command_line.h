#ifndef VLINK_TOOLS_VPLAN_COMMAND_LINE_H
#define VLINK_TOOLS_VPLAN_COMMAND_LINE_H

// vplan's command line: its own options, anywhere among vlink's (or before
// a "--", after which every word is vlink's), and vlink's command line,
// passed on as it is. vplan's options are matched whole, so no word of
// vlink's is taken for one by accident; vlink's own options are vlink's to
// judge.

#include <string>
#include <vector>

namespace vplan {

struct CommandLine {
  std::vector<std::string> vlink; // vlink's words, in order
  std::string json;               // --json FILE ("-": standard output)
  std::string prelink;            // --prelink IMAGE
  bool sections = false;          // --sections
  bool chips = false;             // --chips
  bool no_changes = false;        // --no-changes
  int max_trials = 400;           // --max-trials N
  bool help = false;              // --help
};

// False with `error` set for a command line vplan cannot run (exit 2).
bool parse_command_line(const std::vector<std::string> &words, CommandLine &cl,
                        std::string &error);

extern const char *const usage_text;

} // namespace vplan

#endif
