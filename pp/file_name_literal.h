#ifndef VLINK_PP_FILE_NAME_LITERAL_H
#define VLINK_PP_FILE_NAME_LITERAL_H

// A file name as a string literal, the way #line takes it and the line
// markers of the output write it: in double quotes, with a backslash
// before each backslash and double quote. Read back by the preprocessor
// (#line) and by the driver (the markers of the text it parses), in one
// way.

#include <string>
#include <string_view>

namespace vpp {

// The name inside `literal`, each backslash escape resolved to the
// character it escapes; text that is not a quoted literal as it is.
std::string unquote_file_name(std::string_view literal);

} // namespace vpp

#endif
