#ifndef VMAP_DIFF_H
#define VMAP_DIFF_H

#include "summary.h"

#include <cstdint>
#include <string>
#include <vector>

// `vmap diff OLD NEW`: what changed between two builds, per region (units
// used), per file and per section (units in regions), largest change first.

namespace vmap {

struct Change {
  enum Status { Added, Removed, Grew, Shrank };
  Status status = Grew;
  std::string name;
  std::string file; // sections only
  uint64_t old_size = 0, new_size = 0;
  int64_t delta() const { return int64_t(new_size) - int64_t(old_size); }
};

struct Diff {
  std::vector<Change> regions, files, sections; // unchanged ones left out
  uint64_t old_total = 0, new_total = 0;       // units of every section in a region
};

Diff diff_summaries(const Summary &old_map, const Summary &new_map);
std::string format_diff(const Diff &diff);
std::string diff_json(const Diff &diff);

} // namespace vmap

#endif
