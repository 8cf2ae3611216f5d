// No START: the image gets no entry point.
//
// vlink hands vld an entry symbol only when the link script names one with
// START, and neither says anything when it does not: the image links with
// status 0 and no entry point. A script with no directive at all is left
// alone, and so is one whose files do write a START directive that the
// model lacks: a syntax error ended the parse before it (vlink has said
// so), or it is commented or conditioned out; either way "there is no
// START" would mislead. The finding goes at the CHIP directive, the top of
// the description, where one is known.
#include "check_input.h"
#include "check_support.h"

#include <fstream>
#include <regex>

namespace vplan {

namespace {

bool start_written(const std::vector<std::string> &files) {
  static const std::regex directive("(^|[;[:space:]])start[[:space:]]+[A-Za-z_$]",
                                    std::regex::icase);
  for (const std::string &file : files) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
      if (std::regex_search(line, directive))
        return true;
  }
  return false;
}

} // namespace

void check_entry_point(const CheckInput &input, Findings &out) {
  const LinkScript &ls = input.linkscript;
  if (!ls.entry_point.empty())
    return;
  if (ls.chip_name.empty() && ls.regions.empty() && ls.segments.empty())
    return;
  if (start_written(script_files(input)))
    return;
  Finding f;
  f.kind = "no-start";
  f.where = position_of(ls.chip_at);
  f.message = "the link script has no START directive, so the image has no entry point";
  f.advice = "Add «START symbol;» naming the program's entry point, for example «START main;».";
  out.push_back(f);
}

} // namespace vplan
