#ifndef VLINK_LINK_SEGMENT_INDEX_H
#define VLINK_LINK_SEGMENT_INDEX_H

// The segments of a link script by their lower-cased names, so that finding
// the segments of a section costs a few hash lookups instead of a name
// comparison with every segment.
//
// A segment takes a section whose name is the segment's name, or the
// segment's name followed by '?' and anything, letter case ignored
// (Segment::matches). So the only segments that can take a section are
// those named, ignoring case, like the whole section name or like one of
// its parts before a '?'. The index finds those, and Segment::matches
// still decides: it stays the one statement of the rule, and a segment that
// takes no input section at all (the overlay information's) is asked too.

#include "segment_fwd.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class SegmentIndex {
public:
  explicit SegmentIndex(const SegmentMap &segments);
  // The hash table refers to the folding table beside it.
  SegmentIndex(const SegmentIndex &) = delete;
  SegmentIndex &operator=(const SegmentIndex &) = delete;

  // Calls f(segment) for each segment of the map that matches the section,
  // in the map's order (ascending segment name).
  template <typename F>
  void for_each_match(const std::string &filename, const std::string &section_name, F &&f) const;

private:
  struct Entry {
    size_t rank; // position in the map's order
    const SegmentPointer *segment;
  };
  using Bucket = std::vector<Entry>; // ascending rank

  // Bytes lower-cased as tolower does in the program's locale.
  struct Folding {
    std::array<unsigned char, 256> lower;
    Folding();
  };
  struct Hash {
    using is_transparent = void;
    const Folding *folding;
    size_t operator()(std::string_view s) const;
  };
  struct Equal {
    using is_transparent = void;
    const Folding *folding;
    bool operator()(std::string_view a, std::string_view b) const;
  };

  // The bucket of the segments named like `key`, or none.
  const Bucket *find(std::string_view key) const;
  // Calls visit(bucket) for every bucket a part of the name finds: the
  // whole name, and the name before each '?'.
  template <typename V> static void for_each_part(const std::string &name, V &&visit);
  bool matches(const Entry &e, const std::string &filename, const std::string &name) const;

  Folding folding;
  std::unordered_map<std::string, Bucket, Hash, Equal> by_name;
};

template <typename V> void SegmentIndex::for_each_part(const std::string &name, V &&visit) {
  const std::string_view whole(name);
  for (size_t p = whole.find('?'); p != std::string_view::npos; p = whole.find('?', p + 1))
    visit(whole.substr(0, p));
  visit(whole);
}

template <typename F>
void SegmentIndex::for_each_match(const std::string &filename, const std::string &section_name,
                                  F &&f) const {
  // Nearly always one part of the name finds segments (its bucket is in
  // order already); only names that several segments could take need
  // their candidates merged.
  const Bucket *first = nullptr;
  size_t found = 0;
  for_each_part(section_name, [&](std::string_view part) {
    if (const Bucket *bucket = find(part)) {
      first = bucket;
      ++found;
    }
  });
  if (found == 0)
    return;
  if (found == 1) {
    for (const Entry &e : *first)
      if (matches(e, filename, section_name))
        f(*e.segment);
    return;
  }
  std::vector<Entry> merged;
  for_each_part(section_name, [&](std::string_view part) {
    if (const Bucket *bucket = find(part))
      merged.insert(merged.end(), bucket->begin(), bucket->end());
  });
  std::sort(merged.begin(), merged.end(),
            [](const Entry &a, const Entry &b) { return a.rank < b.rank; });
  for (const Entry &e : merged)
    if (matches(e, filename, section_name))
      f(*e.segment);
}

#endif
