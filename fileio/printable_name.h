#ifndef VLINK_FILEIO_PRINTABLE_NAME_H
#define VLINK_FILEIO_PRINTABLE_NAME_H

#include <string>

namespace fileio {

// A file or section name as a message shows it: control bytes as \xHH, so
// that the message stays one line of text; UTF-8 as it is.
std::string printable_name(const std::string &name);

} // namespace fileio

#endif
