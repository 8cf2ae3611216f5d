#ifndef VLINK_LINK_SOURCE_LOCATION_H
#define VLINK_LINK_SOURCE_LOCATION_H

// Where the user wrote something: a file and line of the user's own link
// scripts, found through the preprocessor's line markers. The model keeps
// one for each directive that made an object, so that programs reading the
// model (vplan's checks) can point at the directive; vlink's own messages
// do not use it.

#include <cstdint>
#include <string>

struct SourceLocation {
  std::string file;  // as the user named it (the marker's name, unquoted)
  uint32_t line = 0; // 0: not known (the object was made by the driver)
  // The line of the preprocessed text it stands on: places in the order
  // the directives were read, across included files.
  uint32_t parsed_line = 0;

  bool known() const { return line != 0; }
};

// A name the link script used, and where.
struct NameUse {
  std::string name;
  SourceLocation where;
};

#endif
