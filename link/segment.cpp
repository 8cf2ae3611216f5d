// Segments: name matching and the two placement strategies.
#include "segment.h"

#include "check.h"
#include "region.h"
#include "section.h"

#include <algorithm>
#include <cctype>
#include <vector>

Segment::Segment(const std::string &name, uint32_t priority, const OptionList &options,
                 const RegionList &regions)
    : regions(regions), name(name), priority(priority), options(options) {}

Segment::~Segment() = default;

static bool equal_ignoring_case(const std::string &a, size_t length, const std::string &b) {
  for (size_t i = 0; i < length; ++i)
    if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool Segment::matches(const std::string &, const std::string &section_name) const {
  if (section_name.size() == name.size())
    return equal_ignoring_case(section_name, name.size(), name);
  return section_name.size() > name.size() &&
         equal_ignoring_case(section_name, name.size(), name) &&
         section_name[name.size()] == '?';
}

bool Segment::circular() const {
  return std::find(options.begin(), options.end(), Circular) != options.end();
}
bool Segment::balanced() const {
  return std::find(options.begin(), options.end(), Balanced) != options.end();
}
bool Segment::keep() const {
  return std::find(options.begin(), options.end(), Keep) != options.end();
}

int Segment::n_compatible_regions(const Section &s) const {
  int n = 0;
  for (const RegionPointer &region : regions)
    if (region->could_pack(s))
      ++n;
  return n;
}

bool Segment::pack(const SectionPointer &s) const {
  if (!balanced()) {
    for (const RegionPointer &region : regions)
      if (region->pack(s))
        return true;
    return false;
  }
  // Least used first. Up to 16 regions, equally used ones keep their
  // declared order; beyond that any order among them will do.
  std::vector<std::pair<uint32_t, RegionPointer>> order;
  order.reserve(regions.size());
  for (const RegionPointer &region : regions)
    order.emplace_back(region->space_used(), region);
  if (order.size() <= 16)
    std::stable_sort(order.begin(), order.end(), Pair1stLessThan());
  else
    std::sort(order.begin(), order.end(), Pair1stLessThan());
  for (auto &[used, region] : order)
    if (region->pack(s))
      return true;
  return false;
}

bool Segment::over_pack(const SectionPointer &s) const {
  VLINK_ASSERT(s->is_code());
  std::vector<std::pair<int32_t, RegionPointer>> order;
  order.reserve(regions.size());
  for (const RegionPointer &region : regions)
    order.emplace_back(region->guesstimate_free_space_after_relax(), region);
  std::stable_sort(order.begin(), order.end(), Pair1stGreaterThan());
  for (auto &[estimate, region] : order)
    if (region->really_pack(s))
      return true;
  return false;
}
