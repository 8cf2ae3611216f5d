// Matching every input section to its segment, and merging the sections
// the generated script could not tell apart.
#include "section_assignment.h"

#include "inputsection.h"
#include "segment.h"
#include "segment_index.h"
#include "warn.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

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

void sort_by_file_and_name(InputSectionList &sections) {
  // Comparing the counted pointers in the list would chase two sections
  // and their names at every step. The sections of one object share one
  // file name: each distinct file name gets its rank once, and the sort
  // runs over a table of (rank, section name, node), after which the nodes
  // are put in its order.
  // Neighbours mostly come from one object, so the table is asked only
  // where the file changes.
  std::unordered_map<const std::string *, uint32_t> file_rank;
  std::vector<const std::string *> files;
  const std::string *previous = nullptr;
  for (const InputSectionPointer &s : sections) {
    const std::string *file = &s->get_filename();
    if (file != previous && file_rank.emplace(file, 0).second)
      files.push_back(file);
    previous = file;
  }
  std::sort(files.begin(), files.end(),
            [](const std::string *a, const std::string *b) { return *a < *b; });
  uint32_t rank = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    if (i > 0 && *files[i - 1] != *files[i])
      ++rank;
    file_rank[files[i]] = rank;
  }

  struct Entry {
    uint32_t file;
    const std::string *name;
    InputSectionList::iterator node;
  };
  std::vector<Entry> table;
  table.reserve(sections.size());
  previous = nullptr;
  uint32_t previous_rank = 0;
  for (auto it = sections.begin(); it != sections.end(); ++it) {
    const std::string *file = &(*it)->get_filename();
    if (file != previous)
      previous_rank = file_rank[file];
    previous = file;
    table.push_back(Entry{previous_rank, &(*it)->get_name(), it});
  }
  std::stable_sort(table.begin(), table.end(), [](const Entry &a, const Entry &b) {
    if (a.file != b.file)
      return a.file < b.file;
    return *a.name < *b.name;
  });
  for (const Entry &e : table)
    sections.splice(sections.end(), sections, e.node);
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
