#ifndef VLINK_TOOLS_VPLAN_MESSAGES_H
#define VLINK_TOOLS_VPLAN_MESSAGES_H

// vlink's own messages during vplan's runs of its pipeline, collected
// through the library's message sink instead of printed: shown after the
// run exactly as vlink prints them, written into --json, and handed to the
// checks.

#include "warn.h"

#include <string>
#include <vector>

namespace vplan {

struct Message {
  MessageKind kind;
  std::string text; // without the prefix and newline the kind implies
};

using Messages = std::vector<Message>;

// While one lives, every message of vlink's code goes into `into` (null:
// dropped, for the trial runs); the sink before is put back at the end.
// The sink is a plain function, so the list it fills is vplan's one
// process-wide value, set only here.
class CollectMessages {
public:
  explicit CollectMessages(Messages *into);
  ~CollectMessages();
  CollectMessages(const CollectMessages &) = delete;
  CollectMessages &operator=(const CollectMessages &) = delete;

private:
  Messages *outer;
  MessageSink previous;
};

// Prints the messages as vlink would have.
void replay(const Messages &messages);
// The lines vlink would have printed, in order: "Error: TEXT",
// "Warning: TEXT", its other text and vld's lines, split at line ends.
std::vector<std::string> message_lines(const Messages &messages);
const char *message_kind_name(MessageKind kind);

} // namespace vplan

#endif
