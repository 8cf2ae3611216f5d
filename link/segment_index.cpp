#include "segment_index.h"

#include "segment.h"

#include <cctype>

SegmentIndex::Folding::Folding() {
  for (int c = 0; c < 256; ++c)
    lower[c] = static_cast<unsigned char>(tolower(c));
}

size_t SegmentIndex::Hash::operator()(std::string_view s) const {
  // FNV-1a over the lower-cased bytes.
  uint64_t h = 0xcbf29ce484222325u;
  for (char c : s) {
    h ^= folding->lower[static_cast<unsigned char>(c)];
    h *= 0x100000001b3u;
  }
  return static_cast<size_t>(h);
}

bool SegmentIndex::Equal::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (folding->lower[static_cast<unsigned char>(a[i])] !=
        folding->lower[static_cast<unsigned char>(b[i])])
      return false;
  return true;
}

SegmentIndex::SegmentIndex(const SegmentMap &segments)
    : by_name(segments.size(), Hash{&folding}, Equal{&folding}) {
  size_t rank = 0;
  for (const auto &entry : segments) {
    const SegmentPointer &segment = entry.second;
    if (segment)
      by_name[segment->get_name()].push_back(Entry{rank, &segment});
    ++rank;
  }
}

const SegmentIndex::Bucket *SegmentIndex::find(std::string_view key) const {
  auto it = by_name.find(key);
  return it == by_name.end() ? nullptr : &it->second;
}

bool SegmentIndex::matches(const Entry &e, const std::string &filename,
                           const std::string &name) const {
  return (*e.segment)->matches(filename, name);
}
