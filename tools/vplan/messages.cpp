#include "messages.h"

namespace vplan {

namespace {

Messages *collecting = nullptr;

void collect(MessageKind kind, std::string_view text) {
  if (collecting)
    collecting->push_back({kind, std::string(text)});
}

} // namespace

CollectMessages::CollectMessages(Messages *into)
    : outer(collecting), previous(set_message_sink(collect)) {
  collecting = into;
}

CollectMessages::~CollectMessages() {
  collecting = outer;
  set_message_sink(previous);
}

void replay(const Messages &messages) {
  for (const Message &m : messages)
    default_message_sink(m.kind, m.text);
}

std::string message_line(const Message &m) {
  switch (m.kind) {
  case MessageKind::Error:
    return "Error: " + m.text;
  case MessageKind::Warning:
    return "Warning: " + m.text;
  case MessageKind::Text:
  case MessageKind::LinkerOutput:
  case MessageKind::LinkerError:
    break;
  }
  return m.text;
}

const char *message_kind_name(MessageKind kind) {
  switch (kind) {
  case MessageKind::Error:
    return "error";
  case MessageKind::Warning:
    return "warning";
  case MessageKind::Text:
    return "text";
  case MessageKind::LinkerOutput:
    return "linker-output";
  case MessageKind::LinkerError:
    break;
  }
  return "linker-error";
}

} // namespace vplan
