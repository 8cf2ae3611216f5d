#ifndef VLINK_BENCH_PACKING_WORLD_H
#define VLINK_BENCH_PACKING_WORLD_H

// What the packing benchmark and the packing differential test both build
// their random worlds from: the packer under test, numbered names and the
// 40 segments over the data and code regions.

#include "region.h"
#include "segment.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace packing_world {

using Packer = void (*)(SectionList &, RegionPointer);

// PREFIX followed by the number (built by appending: GCC 12 warns falsely
// about a literal prepended to a temporary string).
inline std::string numbered(const char *prefix, uint64_t n, const char *suffix = "") {
  std::string text(prefix);
  text += std::to_string(n);
  text += suffix;
  return text;
}

// Forty segments "seg0".."seg39" of five priorities, the odd ones code and
// the even ones data, some balanced, some circular, each with one to four
// candidate regions drawn from `rng`.
inline std::vector<SegmentPointer> random_segments(std::mt19937 &rng,
                                                   const std::vector<RegionPointer> &data,
                                                   const std::vector<RegionPointer> &code) {
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  std::vector<SegmentPointer> segments;
  for (uint32_t i = 0; i < 40; ++i) {
    const std::vector<RegionPointer> &pool = i % 2 ? code : data;
    OptionList options;
    if (i % 5 == 0)
      options.push_back(Balanced);
    if (i % 13 == 4)
      options.push_back(Circular);
    RegionList candidates;
    for (uint32_t k = 1 + pick(4); k > 0; --k)
      candidates.push_back(pool[pick(static_cast<uint32_t>(pool.size()))]);
    segments.push_back(SegmentPointer(new Segment(numbered("seg", i), i % 5, options, candidates)));
  }
  return segments;
}

} // namespace packing_world

#endif
