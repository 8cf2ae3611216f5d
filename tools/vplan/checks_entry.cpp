// No START: the image gets no entry point.
//
// vlink hands vld an entry symbol only when the link script names one with
// START, and neither says anything when it does not: the image links with
// status 0 and no entry point. A script with no directive at all (a parse
// that stopped at once) is left alone. The finding goes at the CHIP
// directive, the top of the description, where one is known.
#include "check_input.h"
#include "check_support.h"

namespace vplan {

void check_entry_point(const CheckInput &input, Findings &out) {
  const LinkScript &ls = input.linkscript;
  if (!ls.entry_point.empty())
    return;
  if (ls.chip_name.empty() && ls.regions.empty() && ls.segments.empty())
    return;
  Finding f;
  f.kind = "no-start";
  f.where = position_of(ls.chip_at);
  f.message = "the link script has no START directive, so the image has no entry point";
  f.advice = "Add «START symbol;» naming the program's entry point, for example «START main;».";
  out.push_back(f);
}

} // namespace vplan
