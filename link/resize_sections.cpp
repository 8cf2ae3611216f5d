// Bringing section sizes up to date from a linked image whose numbered
// output sections hold one section each.
#include "obj_utils.h"
#include "packing.h"
#include "section.h"
#include "warn.h"

#include <unordered_map>

void resize_sections(SectionList &sections, SectionList &unchanged_sections,
                     const std::string &elf) {
  SectionSizeMap sizes;
  get_section_sizes(elf, sizes);

  std::unordered_map<uint32_t, SectionList::iterator> to_resize;
  for (auto it = sections.begin(); it != sections.end(); ++it)
    to_resize.emplace((*it)->get_id(), it);
  std::unordered_map<uint32_t, const SectionPointer *> unchanged;
  for (const SectionPointer &s : unchanged_sections)
    unchanged.emplace(s->get_id(), &s);

  // Visited in id order, so the result comes out in id order.
  SectionList result;
  for (auto [id, size] : sizes) {
    if (auto found = to_resize.find(id); found != to_resize.end()) {
      SectionList::iterator it = found->second;
      if (size != 0) {
        (*it)->set_size(size);
        result.push_back(*it);
      }
      sections.erase(it);
      to_resize.erase(found);
    } else if (auto kept = unchanged.find(id); kept != unchanged.end()) {
      const SectionPointer &s = *kept->second;
      if (s->get_size() != size)
        error("Internal Error: section '%s' unexpectedly changed size between link stages.",
              s->get_name().c_str());
    }
  }
  // What the image did not hold, or held empty, is not placed again.
  sections.swap(result);
}
