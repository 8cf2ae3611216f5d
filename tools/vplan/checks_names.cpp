// Sections whose names no segment can be written for.
//
// A segment takes the sections named as it is, or named so followed by
// '?' and anything. A segment name is a SYMBOL that is no keyword, so
// sections such as 'code?x' (the keyword CODE), 'data?y' or '.text' can
// never be placed: vlink reports "Couldn't find matching segment", and an
// attempt to write the segment is a syntax error that points at the word
// SEGMENT, or a lexer error that drops the '.' and declares a segment
// that matches nothing. The check reads vlink's messages for the sections
// no segment matched, and reports those whose part before the first '?'
// cannot be written, with the form their names would have to take. It
// points at the user's attempt where it finds one: a segment declared
// under the writable form (what the lexer made of «SEGMENT .text»), or a
// line of the link scripts that writes «SEGMENT» and the name (vlink's
// syntax error there names the word SEGMENT).
#include "check_input.h"
#include "check_support.h"
#include "script_names.h"

#include "region.h"
#include "segment.h"

#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <strings.h>

namespace vplan {

namespace {

// The first line of the link script that writes «SEGMENT name» (the
// attempt that gave a syntax or lexer error), letter case ignored.
SourcePosition attempt_in_scripts(const std::vector<std::string> &files, const std::string &name) {
  std::string literal;
  for (char c : name) {
    if (strchr("^$\\.*+?()[]{}|/-", c))
      literal += '\\';
    literal += c;
  }
  const std::regex attempt("\\bsegment\\s+" + literal + "(?![A-Za-z0-9_.$])", std::regex::icase);
  for (const std::string &file : files) {
    std::ifstream in(file);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line)
      if (std::regex_search(text, attempt))
        return SourcePosition{file, line};
  }
  return SourcePosition();
}

// A segment declared under the writable form of the name.
const Segment *segment_named(const LinkScript &ls, const std::string &name) {
  for (const auto &[declared, segment] : ls.segments)
    if (strcasecmp(declared.c_str(), name.c_str()) == 0)
      return segment.get();
  return nullptr;
}

} // namespace

void check_unwritable_names(const CheckInput &input, Findings &out) {
  for (const std::string &shown : unmatched_section_names(input.messages)) {
    const std::string part = segment_part(shown);
    const std::string why = why_unwritable(part);
    if (why.empty())
      continue;
    const std::string form = writable_form(part);
    Finding f;
    f.kind = "unwritable-section-name";
    f.message = "no segment can be written for the sections named '" + part + "' or '" + part +
                "?...': '" + part + "' " + why;
    if (const Segment *tried = segment_named(input.linkscript, form)) {
      f.where = position_of(tried->declared_at);
      f.message += " (segment '" + tried->get_name() + "' here does not take them)";
    } else {
      f.where = attempt_in_scripts(script_files(input), part);
    }
    f.advice = "Rename the sections in the sources so that the part of their names before the "
               "first '?' can be written: for example '" + form + "' or '" + form +
               "?...', placed by «SEGMENT " + form + " ...».";
    out.push_back(f);
  }
}

} // namespace vplan
