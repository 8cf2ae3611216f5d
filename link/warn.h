#ifndef VLINK_LINK_WARN_H
#define VLINK_LINK_WARN_H

// Diagnostics of the driver. Every message the driver writes for the user
// on standard error, and every line of vld's that it replays, goes through
// one function, the message sink. The default sink writes exactly what the
// driver has always written; a program that calls the driver as a library
// (vplan) may collect the messages instead. `error` also counts its
// message, and the pipeline stops between steps when the count is not 0.

#include <cstdarg>
#include <string_view>

extern int error_count;

enum class MessageKind {
  Error,        // "Error: " TEXT "\n" on standard error
  Warning,      // "Warning: " TEXT "\n" on standard error
  Text,         // other text for standard error, exactly as given (may be part of a line)
  LinkerOutput, // a line vld wrote on standard output, without its newline
  LinkerError,  // a line vld wrote on standard error, without its newline
};

// Receives one message. TEXT excludes the prefix and newline that the
// default sink adds for Error, Warning and the linker's lines.
using MessageSink = void (*)(MessageKind kind, std::string_view text);

// The sink that writes to standard error and standard output as vlink does.
void default_message_sink(MessageKind kind, std::string_view text);
// Sends every later message to `sink` (null: the default sink) and returns
// the sink in use before.
MessageSink set_message_sink(MessageSink sink);
// Hands one message to the sink in use.
void emit_message(MessageKind kind, std::string_view text);

// "Warning: " MESSAGE "\n"
void warn(const char *format, ...) __attribute__((format(printf, 1, 2)));
// "Error: " MESSAGE "\n", and one more counted error.
void error(const char *format, ...) __attribute__((format(printf, 1, 2)));
void verror(const char *format, va_list ap) __attribute__((format(printf, 1, 0)));
// Any other text for standard error (MessageKind::Text), as formatted.
void note(const char *format, ...) __attribute__((format(printf, 1, 2)));

#endif
