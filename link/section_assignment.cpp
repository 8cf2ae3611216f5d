// Matching every input section to its segment, and merging the sections
// the generated script could not tell apart.
#include "section_assignment.h"

#include "inputsection.h"
#include "segment.h"
#include "segment_index.h"
#include "warn.h"

void match_sections_to_segments(const SegmentMap &segments, InputSectionList &sections) {
  const SegmentIndex index(segments);
  for (auto it = sections.begin(); it != sections.end();) {
    if ((*it)->set_segment_from(index)) {
      ++it;
      continue;
    }
    const std::string &name = (*it)->get_name();
    std::string shown = name.substr(0, name.rfind('?'));
    error("Couldn't find matching segment for section '%s' - check linkscript", shown.c_str());
    it = sections.erase(it);
  }
}

void coalesce_indistinguishable_sections(InputSectionList &sections) {
  if (sections.empty())
    return;
  auto current = sections.begin();
  for (auto next = std::next(current); next != sections.end();) {
    if ((*current)->matches(**next)) {
      (*current)->join(**next);
      next = sections.erase(next);
    } else {
      current = next++;
    }
  }
}

SectionList take_sections(InputSectionList &sections) {
  SectionList result;
  // Node by node: each new node takes the memory the previous old one has
  // just given back, where copying the list whole and then freeing the
  // input nodes would leave one small hole per section between the
  // sections, which the object library's larger blocks cannot use.
  while (!sections.empty()) {
    result.push_back(sections.front());
    sections.pop_front();
  }
  return result;
}
