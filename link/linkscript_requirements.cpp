// What the link script as a whole asks of the rest of the link
// (linkscript_requirements.h).
#include "linkscript_requirements.h"

#include "region.h"
#include "segment.h"
#include "warn.h"

void keep_whole_archives(const SegmentMap &segments, bool seen_whole_archive,
                         std::vector<std::string> &ld_args) {
  if (seen_whole_archive)
    return;
  for (const auto &[name, segment] : segments) {
    if (segment->keep()) {
      ld_args.insert(ld_args.begin(), "--whole-archive");
      return;
    }
  }
}

void check_for_overlays(const RegionMap &regions) {
  for (const auto &[name, region] : regions) {
    if (region->is_overlay()) {
      error("Overlays have been declared, but there is no overlay info segment.");
      return;
    }
  }
}
