// A segment that matches no section, and OVERRIDE of a segment never
// declared.
//
// A segment whose name matches no input section (a misspelling, or a
// section renamed in the sources) places nothing and vlink says nothing.
// The check needs the sections matched to segments, so it runs only when
// the plan got that far (a section that no segment matches stops the run
// before: the did-you-mean check names the segment meant for it); the
// overlay information segment makes its own section and is not checked.
//
// «OVERRIDE SEGMENT s» replaces an earlier segment s; with none declared
// before it, vlink silently declares a new one. The parser records such
// directives (LinkScript::overrides_of_nothing); the finding names the
// nearest declared segment as the one probably meant.
#include "check_input.h"
#include "check_support.h"
#include "nearest_name.h"

#include "section.h"
#include "segment.h"

#include <set>

namespace vplan {

namespace {

void check_unused_segments(const CheckInput &input, Findings &out) {
  if (!input.sections_assigned)
    return;
  std::set<const Segment *> used;
  for (const SectionPointer &s : input.sections)
    used.insert(s->get_segment().get());
  for (const auto &[name, segment] : input.linkscript.segments) {
    if (used.count(segment.get()))
      continue;
    Finding f;
    f.kind = "segment-matches-no-section";
    f.where = position_of(segment->declared_at);
    f.message = "segment '" + name + "' matches no section";
    f.advice = "A segment '" + name + "' takes the sections named '" + name + "' or '" + name +
               "?...', letter case ignored: correct the name to that of the sections, or "
               "remove the segment.";
    out.push_back(f);
  }
}

void check_overrides(const CheckInput &input, Findings &out) {
  const std::vector<std::string> declared = segment_names(input.linkscript);
  for (const NameUse &use : input.linkscript.overrides_of_nothing) {
    Finding f;
    f.kind = "override-of-undeclared-segment";
    f.where = position_of(use.where);
    const bool info = use.name == "(overlay info)";
    const std::string what =
        info ? std::string("the overlay information segment") : "segment '" + use.name + "'";
    f.message = "OVERRIDE of " + what + ", which is not declared before it: the directive "
                "declares a new segment instead of replacing one";
    const std::string meant = info ? std::string() : nearest_name(use.name, declared);
    if (!meant.empty()) {
      f.message += "; did you mean '" + meant + "'?";
      f.advice = "Write the name of the segment to replace ('" + meant +
                 "'), or drop OVERRIDE if a new segment is meant.";
    } else {
      f.advice = "Drop OVERRIDE if a new segment is meant, or put the directive after the "
                 "declaration it is to replace.";
    }
    out.push_back(f);
  }
}

} // namespace

void check_segments(const CheckInput &input, Findings &out) {
  check_unused_segments(input, out);
  check_overrides(input, out);
}

} // namespace vplan
