#ifndef VLD_SCRIPT_PARSER_H
#define VLD_SCRIPT_PARSER_H

#include "script_model.h"

#include <string>

namespace vld {

// Parses the text of the script named `path`. A syntax error is reported
// as "vld: PATH:LINE: syntax error at `TOKEN'" and parsing stops; returns
// false then. MEMORY and PHDRS values must be constant expressions.
bool parse_script(const std::string &path, const std::string &text, Script &script);

// Parses a lone expression (the right-hand side of --defsym).
ExprPtr parse_expression_text(const std::string &what, const std::string &text);

} // namespace vld

#endif
