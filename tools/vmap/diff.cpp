#include "diff.h"

#include "json_writer.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace vmap {

namespace {

// Sizes by key, in the order the keys were first met.
struct Sizes {
  std::map<std::string, uint64_t> size;
  std::map<std::string, std::pair<std::string, std::string>> label; // name, file
};

// Sections are known by file and name; a file holding two sections of one
// name has them told apart by their order.
Sizes section_sizes(const Summary &sum) {
  Sizes out;
  std::map<std::string, unsigned> seen;
  for (const Section &s : sum.sections) {
    if (s.region < 0)
      continue;
    std::string key = s.file + '\0' + s.name;
    unsigned n = seen[key]++;
    if (n)
      key += '\0' + std::to_string(n);
    out.size[key] += s.size;
    out.label[key] = {s.name, s.file};
  }
  return out;
}

Sizes file_sizes(const Summary &sum) {
  Sizes out;
  for (const Section &s : sum.sections)
    if (s.region >= 0) {
      out.size[display_file(s.file)] += s.size;
      out.label[display_file(s.file)] = {display_file(s.file), ""};
    }
  return out;
}

Sizes region_sizes(const Summary &sum) {
  Sizes out;
  for (const Region &r : sum.regions) {
    out.size[r.name] = r.used;
    out.label[r.name] = {r.name, ""};
  }
  return out;
}

std::vector<Change> compare(const Sizes &a, const Sizes &b) {
  std::vector<Change> out;
  auto add = [&](bool in_a, bool in_b, uint64_t x, uint64_t y,
                 const std::pair<std::string, std::string> &label) {
    if (in_a && in_b && x == y)
      return;
    Change c;
    c.name = label.first;
    c.file = label.second;
    c.old_size = x;
    c.new_size = y;
    c.status = !in_a ? Change::Added : !in_b ? Change::Removed : y > x ? Change::Grew
                                                                       : Change::Shrank;
    out.push_back(std::move(c));
  };
  for (const auto &[key, size] : a.size) {
    auto it = b.size.find(key);
    add(true, it != b.size.end(), size, it != b.size.end() ? it->second : 0,
        a.label.at(key));
  }
  for (const auto &[key, size] : b.size)
    if (!a.size.count(key))
      add(false, true, 0, size, b.label.at(key));
  std::stable_sort(out.begin(), out.end(), [](const Change &x, const Change &y) {
    uint64_t dx = uint64_t(std::llabs(x.delta())), dy = uint64_t(std::llabs(y.delta()));
    if (dx != dy)
      return dx > dy;
    if (x.name != y.name)
      return x.name < y.name;
    return x.file < y.file;
  });
  return out;
}

const char *status_name(Change::Status s) {
  switch (s) {
  case Change::Added:
    return "added";
  case Change::Removed:
    return "removed";
  case Change::Grew:
    return "grew";
  case Change::Shrank:
    return "shrank";
  }
  return "";
}

std::string signed_text(int64_t v) { return (v > 0 ? "+" : "") + std::to_string(v); }

void table(std::string &out, const char *title, const std::vector<Change> &list, bool files) {
  out += title;
  out += "\n";
  if (list.empty()) {
    out += "  (no change)\n";
    return;
  }
  char line[128];
  std::snprintf(line, sizeof line, "  %10s %10s %10s  %-8s %s\n", "change", "old", "new", "status",
                files ? "name (file)" : "name");
  out += line;
  for (const Change &c : list) {
    std::snprintf(line, sizeof line, "  %10s %10llu %10llu  %-8s ", signed_text(c.delta()).c_str(),
                  static_cast<unsigned long long>(c.old_size),
                  static_cast<unsigned long long>(c.new_size), status_name(c.status));
    out += line;
    out += c.name;
    if (files)
      out += " (" + display_file(c.file) + ")";
    out += "\n";
  }
}

void json_list(std::string &out, const char *key, const std::vector<Change> &list, bool files) {
  out += std::string("  \"") + key + "\": [";
  for (size_t i = 0; i < list.size(); ++i) {
    const Change &c = list[i];
    out += i ? ",\n    {" : "\n    {";
    out += "\"name\": " + json_string(c.name);
    if (files)
      out += ", \"file\": " + json_string(c.file);
    out += std::string(", \"status\": \"") + status_name(c.status) + "\", \"old\": " +
           std::to_string(c.old_size) + ", \"new\": " + std::to_string(c.new_size) +
           ", \"change\": " + std::to_string(c.delta()) + "}";
  }
  out += list.empty() ? "]" : "\n  ]";
}

} // namespace

Diff diff_summaries(const Summary &a, const Summary &b) {
  Diff d;
  d.regions = compare(region_sizes(a), region_sizes(b));
  d.files = compare(file_sizes(a), file_sizes(b));
  d.sections = compare(section_sizes(a), section_sizes(b));
  for (const Section &s : a.sections)
    if (s.region >= 0)
      d.old_total += s.size;
  for (const Section &s : b.sections)
    if (s.region >= 0)
      d.new_total += s.size;
  return d;
}

std::string format_diff(const Diff &d) {
  std::string out;
  table(out, "Regions (units used)", d.regions, false);
  table(out, "\nFiles (units in regions)", d.files, false);
  table(out, "\nSections (units)", d.sections, true);
  auto count = [&](Change::Status status) {
    return size_t(std::count_if(d.sections.begin(), d.sections.end(),
                                [&](const Change &c) { return c.status == status; }));
  };
  char line[200];
  std::snprintf(line, sizeof line,
                "\nTotal: %s units (%llu -> %llu); sections: %zu added, %zu removed, %zu grew, "
                "%zu shrank\n",
                signed_text(int64_t(d.new_total) - int64_t(d.old_total)).c_str(),
                static_cast<unsigned long long>(d.old_total),
                static_cast<unsigned long long>(d.new_total), count(Change::Added),
                count(Change::Removed), count(Change::Grew), count(Change::Shrank));
  out += line;
  return out;
}

std::string diff_json(const Diff &d) {
  std::string out = "{\n  \"units\": \"addressable units\",\n";
  json_list(out, "regions", d.regions, false);
  out += ",\n";
  json_list(out, "files", d.files, false);
  out += ",\n";
  json_list(out, "sections", d.sections, true);
  out += ",\n  \"total\": {\"old\": " + std::to_string(d.old_total) + ", \"new\": " +
         std::to_string(d.new_total) + ", \"change\": " +
         std::to_string(int64_t(d.new_total) - int64_t(d.old_total)) + "}\n}\n";
  return out;
}

} // namespace vmap
