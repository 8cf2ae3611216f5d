// Names that an input-section pattern of the generated scripts can carry.
//
// Section names come from object files and file names from the command
// line; both are written into scripts that vld executes. Escaping makes the
// five wildcard characters literal, but nothing can make the characters
// below part of a pattern: they end it, and what follows would be read as
// statements of its own. Such a name stops the link before any script is
// written.
#include "inputsection.h"
#include "printable_name.h"
#include "ldscript_names.h"
#include "warn.h"

#include <cstdio>

namespace {

// Every name of every section is checked, so the answer for each byte is
// looked up rather than worked out.
struct SafeChars {
  bool safe[256];
  constexpr SafeChars() : safe() {
    for (int c = 0; c < 256; ++c) {
      // White space and control characters end a pattern; bytes of 0x80
      // and above (a UTF-8 path) are part of a name for vld as for GNU ld.
      safe[c] = c > 0x20 && c != 0x7f;
      for (const char *p = "\"(){};,"; *p; ++p)
        if (c == *p)
          safe[c] = false;
    }
  }
};
constexpr SafeChars safe_chars;

bool is_script_safe_char(unsigned char c) { return safe_chars.safe[c]; }

// The first character that cannot be written, or the end of the name.
std::string::const_iterator first_unsafe(const std::string &name) {
  for (auto it = name.begin(); it != name.end(); ++it)
    if (!is_script_safe_char(static_cast<unsigned char>(*it)))
      return it;
  return name.end();
}

// How the offending character is named in the message.
std::string describe(unsigned char c) {
  switch (c) {
  case ' ':
    return "a space";
  case '\t':
    return "a tab";
  case '\n':
    return "a newline";
  default:
    break;
  }
  if (c < 0x20 || c == 0x7f) {
    char hex[16];
    snprintf(hex, sizeof hex, "byte 0x%02x", c);
    return hex;
  }
  return std::string("'") + static_cast<char>(c) + "'";
}

} // namespace

bool is_script_safe_name(const std::string &name) { return first_unsafe(name) == name.end(); }

bool check_script_names(const SectionList &sections) {
  bool ok = true;
  for (const SectionPointer &section : sections) {
    // Only input sections are written as patterns; the driver's own
    // sections are written by statements of their own.
    const auto *input = dynamic_cast<const InputSection *>(section.get());
    if (!input)
      continue;
    const char *what = "name";
    auto bad = first_unsafe(input->get_name());
    if (bad == input->get_name().end()) {
      what = "file name";
      bad = first_unsafe(input->get_filename());
      if (bad == input->get_filename().end())
        continue;
    }
    error("Section '%s' of '%s' cannot be written into a linker script: its %s contains %s",
          fileio::printable_name(input->get_name()).c_str(),
          fileio::printable_name(input->get_filename_for_display()).c_str(), what,
          describe(static_cast<unsigned char>(*bad)).c_str());
    ok = false;
  }
  return ok;
}
