#ifndef VMAP_MAP_MODEL_H
#define VMAP_MAP_MODEL_H

#include <cstdint>
#include <string>
#include <vector>

// What a map file says, as read: plain records, in the map's order.
// Addresses and sizes are in the map's own units (the target's addressable
// units) and exactly as the linker printed them, with any encoding the link
// script's writer put into them.

namespace vmap {

struct MapRegion {
  std::string name;
  uint64_t origin = 0;
  uint64_t length = 0;
  std::string attributes; // as printed, e.g. "xr" or "rw!x"; empty for none
  int line = 0;
};

// One line of an output section's body that takes space or names a place.
struct MapItem {
  enum Kind {
    Input,      // an input section: name, file, address, size
    Fill,       // padding the linker inserted: address, size
    Data,       // BYTE, SHORT, LONG, QUAD, SQUAD: name is the keyword
    Symbol,     // a symbol an input section defines: name, address
    Assignment, // a script assignment: name is its text, address its value
  };
  Kind kind = Input;
  std::string name;
  std::string file; // Input: "a.o" or "lib.a(m.o)"; may be empty
  uint64_t address = 0;
  uint64_t size = 0;
  uint64_t size_before_relax = 0; // Input: 0 unless the map gives it
  bool has_value = true;          // Assignment: false for "[!provide]" and the like
  int line = 0;
};

struct MapOutputSection {
  std::string name;
  bool placed = false; // false when the map gives it no address (empty, /DISCARD/)
  uint64_t address = 0;
  uint64_t size = 0;
  std::vector<MapItem> items;
  int line = 0;
};

// A top-level statement: an assignment outside output sections, or an
// output section (index into `outputs`).
struct MapFile {
  std::string path;
  std::vector<MapRegion> regions; // without GNU ld's "*default*"
  std::vector<MapOutputSection> outputs;
  std::vector<MapItem> assignments; // top-level assignments, in order
  std::vector<MapItem> discarded;   // "Discarded input sections"
};

} // namespace vmap

#endif
