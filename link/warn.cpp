#include "warn.h"

#include <cstdarg>
#include <cstdio>
#include <string>

int error_count = 0;

namespace {

MessageSink current_sink = default_message_sink;

void write_line(FILE *stream, const char *prefix, std::string_view text) {
  fputs(prefix, stream);
  fwrite(text.data(), 1, text.size(), stream);
  fputc('\n', stream);
}

std::string format_text(const char *format, va_list ap) {
  va_list again;
  va_copy(again, ap);
  int length = vsnprintf(nullptr, 0, format, ap);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0)
    vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

} // namespace

void default_message_sink(MessageKind kind, std::string_view text) {
  switch (kind) {
  case MessageKind::Error:
    write_line(stderr, "Error: ", text);
    break;
  case MessageKind::Warning:
    write_line(stderr, "Warning: ", text);
    break;
  case MessageKind::Text:
    fwrite(text.data(), 1, text.size(), stderr);
    break;
  case MessageKind::LinkerOutput:
    write_line(stdout, "", text);
    fflush(stdout);
    break;
  case MessageKind::LinkerError:
    write_line(stderr, "", text);
    fflush(stderr);
    break;
  }
}

MessageSink set_message_sink(MessageSink sink) {
  MessageSink previous = current_sink;
  current_sink = sink ? sink : default_message_sink;
  return previous;
}

void emit_message(MessageKind kind, std::string_view text) { current_sink(kind, text); }

void warn(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  const std::string text = format_text(format, ap);
  va_end(ap);
  emit_message(MessageKind::Warning, text);
}

void error(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  verror(format, ap);
  va_end(ap);
}

void verror(const char *format, va_list ap) {
  emit_message(MessageKind::Error, format_text(format, ap));
  ++error_count;
}

void note(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  const std::string text = format_text(format, ap);
  va_end(ap);
  emit_message(MessageKind::Text, text);
}
