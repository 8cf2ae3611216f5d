// Segments: name matching, and the placement strategies of the policy
// (pack_policy.h) over the model's regions.
#include "segment.h"

#include "check.h"
#include "pack_policy.h"
#include "region.h"
#include "section.h"

#include <algorithm>
#include <cctype>

Segment::Segment(const std::string &name, uint32_t priority, const OptionList &options,
                 const RegionList &regions)
    : regions(regions), name(name), priority(priority), options(options),
      is_balanced(std::find(options.begin(), options.end(), Balanced) != options.end()) {}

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
  return pack_by_policy(
      balanced(), regions, [](const RegionPointer &r) { return r->space_used(); },
      [&](const RegionPointer &r) { return r->pack(s); });
}

bool Segment::over_pack(const SectionPointer &s) const {
  VLINK_ASSERT(s->is_code());
  return over_pack_by_policy(
      regions, [](const RegionPointer &r) { return r->guesstimate_free_space_after_relax(); },
      [&](const RegionPointer &r) { return r->really_pack(s); });
}
