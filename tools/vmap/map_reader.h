#ifndef VMAP_MAP_READER_H
#define VMAP_MAP_READER_H

#include "map_model.h"

#include <string>
#include <string_view>

// Reads a map file in GNU ld's map format (vld's and GNU ld's own) into a
// MapFile. See map_reader.cpp for the format.

namespace vmap {

// Parses `text`, the contents of the map `path`. On failure returns false
// and sets `error` to "PATH:LINE: error: MESSAGE".
bool parse_map(std::string_view text, const std::string &path, MapFile &map, std::string &error);

// Reads the file `path` and parses it; "PATH: error: ..." when it cannot be
// read.
bool read_map(const std::string &path, MapFile &map, std::string &error);

} // namespace vmap

#endif
