// Bringing section sizes up to date from a linked image whose numbered
// output sections hold one section each.
#include "obj_utils.h"
#include "resize_sections.h"
#include "section.h"
#include "warn.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The list's sections by ascending id, to be walked beside the size map.
template <typename Iterator>
std::vector<std::pair<uint32_t, Iterator>> by_id(Iterator first, Iterator last) {
  std::vector<std::pair<uint32_t, Iterator>> result;
  for (; first != last; ++first)
    result.emplace_back((*first)->get_id(), first);
  std::stable_sort(result.begin(), result.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
  return result;
}

} // namespace

void resize_sections(SectionList &sections, SectionList &unchanged_sections,
                     const std::string &elf) {
  SectionSizeMap sizes;
  // The image holds a numbered section for each section of both lists.
  get_section_sizes(elf, sizes, sections.size() + unchanged_sections.size());
  apply_section_sizes(sections, unchanged_sections, sizes);
}

void apply_section_sizes(SectionList &sections, const SectionList &unchanged_sections,
                         const SectionSizeMap &sizes) {

  // Both lists sorted by id and the map walked in id order: one merge, so
  // the result comes out in id order. Ids are unique in a run; should one
  // appear twice, its first section in list order is the one meant.
  const auto to_resize = by_id(sections.begin(), sections.end());
  const auto unchanged = by_id(unchanged_sections.cbegin(), unchanged_sections.cend());
  auto next_resize = to_resize.begin();
  auto next_unchanged = unchanged.begin();
  SectionList result;
  for (auto [id, size] : sizes) {
    while (next_resize != to_resize.end() && next_resize->first < id)
      ++next_resize;
    while (next_unchanged != unchanged.end() && next_unchanged->first < id)
      ++next_unchanged;
    if (next_resize != to_resize.end() && next_resize->first == id) {
      SectionList::iterator it = next_resize->second;
      ++next_resize;
      if (size != 0) {
        (*it)->set_size(size);
        result.splice(result.end(), sections, it);
      } else {
        sections.erase(it);
      }
    } else if (next_unchanged != unchanged.end() && next_unchanged->first == id) {
      const SectionPointer &s = *next_unchanged->second;
      if (s->get_size() != size)
        error("Internal Error: section '%s' unexpectedly changed size between link stages.",
              s->get_name().c_str());
    }
  }
  // What the image did not hold, or held empty, is not placed again.
  sections.swap(result);
}
