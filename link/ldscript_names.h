#ifndef VLINK_LINK_LDSCRIPT_NAMES_H
#define VLINK_LINK_LDSCRIPT_NAMES_H

// Which names the linker scripts written for vld can carry.

#include "section_fwd.h"

#include <string>

// Whether a section or file name can stand in an input-section pattern of
// the generated scripts. Escaping makes the wildcard characters literal,
// but white space, a double quote, a parenthesis, a brace, a semicolon, a
// comma or a control character would end the pattern early or start
// statements of its own. Bytes of 0x80 and above (UTF-8 paths) are
// written as they are.
bool is_script_safe_name(const std::string &name);

// Reports every input section whose name or file name is not safe, one
// error per section; false when there was any. Called before any script
// is written, so that no script of the link carries such a name.
bool check_script_names(const SectionList &sections);

#endif
