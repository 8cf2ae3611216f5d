// Helpers the families of checks share: places, addresses as the user wrote
// them, and vlink's messages read back.
#include "check_support.h"

#include "check_input.h"
#include "model_view.h"

#include "region.h"
#include "section.h"
#include "segment.h"

#include <cstdio>
#include <set>

namespace vplan {

SourcePosition position_of(const SourceLocation &location) {
  SourcePosition position;
  if (location.known()) {
    position.file = location.file;
    position.line = static_cast<int>(location.line);
  }
  return position;
}

std::string describe(const SourceLocation &location) {
  if (!location.known())
    return std::string();
  return location.file + ":" + std::to_string(location.line);
}

std::string hex(uint32_t value) {
  char text[16];
  snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
  return text;
}

std::string address_range(const Region &region) {
  return hex(uint32_t(script_address(region, region.get_start()))) + "-" +
         hex(uint32_t(script_address(region, region.get_end())));
}

std::string describe_section(const Section &section) {
  std::string text = "'" + section.get_name() + "'";
  std::string file = section.get_filename_for_display();
  if (!file.empty())
    text += " from '" + file + "'";
  return text;
}

std::vector<std::string> unmatched_section_names(const std::vector<std::string> &messages) {
  static const std::string opening = "Couldn't find matching segment for section '";
  static const std::string closing = "' - check linkscript";
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const std::string &message : messages) {
    size_t begin = message.find(opening);
    if (begin == std::string::npos)
      continue;
    begin += opening.size();
    size_t end = message.rfind(closing);
    if (end == std::string::npos || end < begin)
      continue;
    std::string name = message.substr(begin, end - begin);
    if (seen.insert(name).second)
      names.push_back(name);
  }
  return names;
}

std::vector<std::string> script_files(const CheckInput &input) {
  std::set<std::string> seen;
  std::vector<std::string> files;
  auto add = [&](const std::string &file) {
    if (!file.empty() && seen.insert(file).second)
      files.push_back(file);
  };
  for (const std::string &file : input.scripts)
    add(file);
  for (const auto &[name, region] : input.linkscript.regions)
    add(region->declared_at.file);
  for (const auto &[name, segment] : input.linkscript.segments)
    add(segment->declared_at.file);
  add(input.linkscript.chip_at.file);
  return files;
}

std::vector<std::string> segment_names(const LinkScript &linkscript) {
  std::vector<std::string> names;
  names.reserve(linkscript.segments.size());
  for (const auto &[name, segment] : linkscript.segments)
    names.push_back(name);
  return names;
}

std::string segment_part(const std::string &section_name) {
  return section_name.substr(0, section_name.find('?'));
}

} // namespace vplan
