// Undeclared region names and sections that no segment matches, with the
// nearest declared name ("did you mean").
//
// vlink reports "Region '%s' has not been declared." (also for a region
// declared further down: names are resolved where they are read) and
// "Couldn't find matching segment for section '%s'", neither with the name
// the user probably meant. The parser records each undeclared region name
// with its place (LinkScript::undeclared_regions); the check adds the
// region declared later under that very name, or the nearest declared
// name by edit distance. For sections no segment matches (from vlink's
// messages), it names the nearest segment and points at its declaration;
// names no segment can be written for are the unwritable-names check's.
#include "check_input.h"
#include "check_support.h"
#include "nearest_name.h"
#include "script_names.h"

#include "region.h"
#include "segment.h"

namespace vplan {

namespace {

void check_regions(const CheckInput &input, Findings &out) {
  const LinkScript &ls = input.linkscript;
  std::vector<std::string> declared;
  for (const auto &[name, region] : ls.regions)
    if (region->declared_at.known())
      declared.push_back(name);
  for (const NameUse &use : ls.undeclared_regions) {
    Finding f;
    f.kind = "undeclared-region";
    f.where = position_of(use.where);
    auto later = ls.regions.find(use.name);
    if (later != ls.regions.end() && later->second->declared_at.known()) {
      const std::string at = describe(later->second->declared_at);
      f.message = "region '" + use.name + "' is used before it is declared at " + at;
      f.advice = "Move the declaration of '" + use.name + "' (" + at +
                 ") above this line: a name is resolved where it is read.";
    } else {
      f.message = "region '" + use.name + "' is not declared";
      const std::string meant = nearest_name(use.name, declared);
      if (!meant.empty()) {
        f.message += "; did you mean '" + meant + "'?";
        f.advice = "Write '" + meant + "' (declared at " + describe(ls.regions.at(meant)->declared_at) +
                   "), or declare region '" + use.name + "' before this line.";
      } else {
        f.advice = "Declare region '" + use.name + "' with REGION, SUBREGION or OVERLAY before "
                   "this line.";
      }
    }
    out.push_back(f);
  }
}

void check_sections(const CheckInput &input, Findings &out) {
  const LinkScript &ls = input.linkscript;
  const std::vector<std::string> declared = segment_names(ls);
  for (const std::string &shown : unmatched_section_names(input.messages)) {
    const std::string part = segment_part(shown);
    if (!why_unwritable(part).empty())
      continue;
    Finding f;
    f.kind = "undeclared-segment";
    f.message = "no segment matches the sections named '" + part + "'";
    const std::string meant = nearest_name(part, declared);
    if (!meant.empty()) {
      f.where = position_of(ls.segments.at(meant)->declared_at);
      f.message += "; did you mean segment '" + meant + "'?";
      f.advice = "Rename segment '" + meant + "' to '" + part + "' if it is meant for them, or "
                 "declare «SEGMENT " + part + " PRIORITY REGIONS;».";
    } else {
      f.advice = "Declare «SEGMENT " + part + " PRIORITY REGIONS;» for them: a segment takes "
                 "the sections named as it is, or so followed by '?' and anything.";
    }
    out.push_back(f);
  }
}

} // namespace

void check_undeclared_names(const CheckInput &input, Findings &out) {
  check_regions(input, out);
  check_sections(input, out);
}

} // namespace vplan
