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

std::vector<std::string> message_lines(const Messages &messages) {
  // What the default sink writes, as one text.
  std::string text;
  for (const Message &m : messages)
    switch (m.kind) {
    case MessageKind::Error:
      text += "Error: " + m.text + "\n";
      break;
    case MessageKind::Warning:
      text += "Warning: " + m.text + "\n";
      break;
    case MessageKind::Text:
      text += m.text;
      break;
    case MessageKind::LinkerOutput:
    case MessageKind::LinkerError:
      text += m.text + "\n";
      break;
    }
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos)
      end = text.size();
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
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
