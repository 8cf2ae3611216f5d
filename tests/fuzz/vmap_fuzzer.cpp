// Fuzz target: vmap's reader of GNU ld's map format and everything built on
// what it reads. The input is the text of a map; reading must end with a
// result or a "FILE:LINE: error:" message, and every view of a result must
// be made without fault.
#include "diff.h"
#include "html_writer.h"
#include "json_writer.h"
#include "map_reader.h"
#include "summary.h"
#include "text_report.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  vmap::MapFile map;
  std::string error;
  if (!vmap::parse_map(text, "fuzz.map", map, error)) {
    if (error.compare(0, 9, "fuzz.map:") != 0)
      __builtin_trap();
    return 0;
  }
  vmap::Summary s = vmap::summarise(map);
  for (const vmap::Region &r : s.regions)
    if (r.used + r.free != r.size || r.padding > r.used)
      __builtin_trap();
  vmap::format_summary(s, true);
  vmap::summary_json(s, false);
  vmap::format_html(s);
  vmap::Diff d = vmap::diff_summaries(s, s);
  if (!d.regions.empty() || !d.files.empty() || !d.sections.empty())
    __builtin_trap();
  vmap::format_diff(d);
  vmap::diff_json(d);
  return 0;
}
