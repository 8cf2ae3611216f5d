#ifndef VMAP_SUMMARY_H
#define VMAP_SUMMARY_H

#include "map_model.h"

#include <cstdint>
#include <string>
#include <vector>

// The facts vmap shows, computed once from a MapFile: each memory region's
// use, free space, largest hole and padding, and every section placed in
// it. Every later view (text, JSON, HTML, diff) reads this and computes
// nothing of its own.
//
// Addresses here are shown addresses: for a map of a vlink link, as the
// link script wrote them (code bit and overlay number taken out, see
// address_encoding.h); for any other map, as the map has them.

namespace vmap {

struct Section {
  std::string name;
  std::string file;   // empty for what no input file holds (data, overlay information)
  std::string output; // the output section
  uint64_t address = 0; // as in the map
  uint64_t start = 0;   // shown address
  uint64_t size = 0;    // final (after relaxation)
  uint64_t size_before_relax = 0; // 0 when the map does not give it
  int region = -1;      // index into Summary::regions; -1 outside every region
};

// A run of a region's units not taken by a section.
struct Span {
  enum Kind { Free, Padding };
  Kind kind = Free;
  uint64_t start = 0; // shown address
  uint64_t size = 0;
};

struct Region {
  std::string name;
  std::string attributes;
  uint64_t origin = 0; // as in the map
  uint64_t start = 0;  // shown
  uint64_t end = 0;    // shown, inclusive
  uint64_t size = 0;
  uint64_t used = 0;    // units taken: by sections and by padding
  uint64_t padding = 0; // of `used`, the units lost to alignment padding
  uint64_t free = 0;    // size - used
  double percent = 0;   // used per 100 units of size
  bool has_hole = false;
  Span largest_hole;    // the largest free run (the lowest of equals)
  bool code = false;    // vlink: a code region
  unsigned overlay = 0; // vlink: the overlay number; 0 for a plain region
  int parent = -1;      // an overlay's window region
  std::vector<size_t> sections; // into Summary::sections, by address
  std::vector<Span> spans;      // padding and free runs, by address
};

struct Summary {
  std::string path;
  bool vlink = false; // the map of a link that vlink's generated script drove
  std::vector<Region> regions; // map order, each overlay right after its window
  std::vector<Section> sections; // by address as in the map
};

Summary summarise(const MapFile &map);

// The display name of a section's file: "<no-object>" for none, as vlink's
// usage report names it.
std::string display_file(const std::string &file);

int find_region(const Summary &summary, const std::string &name);

} // namespace vmap

#endif
