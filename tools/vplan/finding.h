#ifndef VLINK_TOOLS_VPLAN_FINDING_H
#define VLINK_TOOLS_VPLAN_FINDING_H

// What vplan's checks report: one mistake that links silently (or that
// vlink's fixed messages cannot point at), where the user wrote it, and
// what to do about it. Printed as "FILE:LINE: warning: MESSAGE" followed by
// the advice, and written into --json under documented keys.

#include <string>
#include <vector>

namespace vplan {

// A place in the user's own files (through the preprocessor's line
// markers). An empty file means the finding has no single place (for
// example an object's core generation).
struct SourcePosition {
  std::string file;
  int line = 0;
};

struct Finding {
  std::string kind;     // stable key, e.g. "code-in-data-region"
  SourcePosition where; // the user's file and line
  std::string message;  // the text after "warning: "
  std::string advice;   // what to do about it, one sentence or two
};

using Findings = std::vector<Finding>;

} // namespace vplan

#endif
