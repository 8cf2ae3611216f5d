#ifndef VLINK_FILEIO_WHOLE_FILE_H
#define VLINK_FILEIO_WHOLE_FILE_H

#include <cstddef>
#include <string>

namespace fileio {

// Reads the whole file at `path` into `out`. False with errno set when it
// cannot be read: EISDIR for a directory, EFBIG once it holds more than
// `max_size` bytes, else the error of the open or of the read.
bool read_whole_file(const std::string &path, std::string &out, size_t max_size);

} // namespace fileio

#endif
