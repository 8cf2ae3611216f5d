#ifndef VLINK_TOOLS_VPLAN_SCRIPT_NAMES_H
#define VLINK_TOOLS_VPLAN_SCRIPT_NAMES_H

// Which names the link-script language can write. A segment name is a
// SYMBOL: a letter, '_' or '$', then letters, digits, '_' and '.'; and a
// word that is exactly a keyword (in any letter case) is that keyword, not
// a name. A section whose name starts with anything else can never be
// matched by a segment.

#include <string>

namespace vplan {

// Whether `word` is one of the language's keywords, letter case ignored.
bool is_keyword(const std::string &word);

// Why `name` cannot be written as a segment name, as the end of a
// sentence ("is a keyword of the link-script language"); empty when it
// can.
std::string why_unwritable(const std::string &name);

// The nearest name that can be written: characters no name may hold
// become '_', leading ones are dropped (a '_' stands in when nothing is
// left), and a keyword gets a '_' appended. `name` itself when writable.
std::string writable_form(const std::string &name);

} // namespace vplan

#endif
