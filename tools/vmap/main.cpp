#include "diff.h"
#include "html_writer.h"
#include "json_writer.h"
#include "map_reader.h"
#include "output_file.h"
#include "summary.h"
#include "text_report.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// vmap MAP [--sections] [--json FILE] [--html FILE]
// vmap diff OLD NEW [--json FILE] [--limit REGION=PERCENT]...
//
// Exit status: 0 done; 1 a --limit was passed; 2 bad usage, a file that is
// not a map, or an output that could not be written.

namespace {

const char *const usage_text =
    "Usage: vmap MAP [--sections] [--json FILE] [--html FILE]\n"
    "       vmap diff OLD.map NEW.map [--json FILE] [--limit REGION=PERCENT]...\n"
    "Shows the memory regions of a linker map (GNU ld's format, as vld and GNU ld\n"
    "write it): size, use, free space, largest hole and alignment padding, in the\n"
    "chip's addressable units. FILE \"-\" is standard output.\n"
    "  --sections             also list every section by address\n"
    "  --json FILE            write the facts as JSON\n"
    "  --html FILE            write one self-contained page with a bar per region\n"
    "  --limit REGION=PERCENT exit 1 when NEW fills REGION beyond PERCENT\n"
    "  --help                 show this text\n";

int usage_error(const std::string &message) {
  std::fprintf(stderr, "vmap: %s\n%s", message.c_str(), usage_text);
  return 2;
}

bool load(const std::string &path, vmap::Summary &summary) {
  vmap::MapFile map;
  std::string error;
  if (!vmap::read_map(path, map, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  summary = vmap::summarise(map);
  return true;
}

bool emit(const std::string &path, const std::string &text) {
  std::string error;
  if (vmap::write_output(path, text, error))
    return true;
  std::fprintf(stderr, "%s\n", error.c_str());
  return false;
}

// An output that names one of the maps read would replace it.
bool overwrites_input(const std::string &output, const std::vector<std::string> &inputs) {
  if (output.empty() || output == "-")
    return false;
  for (const std::string &input : inputs)
    if (vmap::same_file(output, input)) {
      std::fprintf(stderr, "vmap: %s: is a map being read, not overwritten\n", output.c_str());
      return true;
    }
  return false;
}

struct Limit {
  std::string region;
  double percent = 0;
};

bool parse_limit(const std::string &text, Limit &limit) {
  size_t eq = text.rfind('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 == text.size())
    return false;
  limit.region = text.substr(0, eq);
  const char *number = text.c_str() + eq + 1;
  char *end = nullptr;
  limit.percent = std::strtod(number, &end);
  if (*end == '%')
    ++end;
  return *end == '\0' && limit.percent >= 0 && limit.percent <= 100;
}

// The value of an option given as "--opt VALUE" or "--opt=VALUE".
bool option_value(const std::vector<std::string> &args, size_t &i, const char *name,
                  std::string &value, bool &missing) {
  const std::string &a = args[i];
  std::string n = name;
  if (a == n) {
    if (i + 1 >= args.size()) {
      missing = true;
      return true;
    }
    value = args[++i];
    return true;
  }
  if (a.compare(0, n.size() + 1, n + "=") == 0) {
    value = a.substr(n.size() + 1);
    return true;
  }
  return false;
}

int run_diff(const std::vector<std::string> &args) {
  std::vector<std::string> files;
  std::string json;
  std::vector<Limit> limits;
  for (size_t i = 1; i < args.size(); ++i) {
    std::string value;
    bool missing = false;
    if (option_value(args, i, "--json", value, missing)) {
      if (missing)
        return usage_error("--json needs a file");
      json = value;
    } else if (option_value(args, i, "--limit", value, missing)) {
      Limit l;
      if (missing || !parse_limit(value, l))
        return usage_error("--limit needs REGION=PERCENT, PERCENT from 0 to 100");
      limits.push_back(l);
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      return usage_error("unknown option `" + args[i] + "'");
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.size() != 2)
    return usage_error("diff needs two maps, OLD and NEW");
  if (overwrites_input(json, files))
    return 2;
  vmap::Summary a, b;
  if (!load(files[0], a) || !load(files[1], b))
    return 2;
  for (const Limit &l : limits)
    if (vmap::find_region(b, l.region) < 0) {
      std::fprintf(stderr, "vmap: %s: no memory region `%s'\n", files[1].c_str(),
                   l.region.c_str());
      return 2;
    }
  vmap::Diff d = vmap::diff_summaries(a, b);
  if (json != "-")
    std::fputs(vmap::format_diff(d).c_str(), stdout);
  if (!json.empty() && !emit(json, vmap::diff_json(d)))
    return 2;
  int status = 0;
  for (const Limit &l : limits) {
    const vmap::Region &r = b.regions[size_t(vmap::find_region(b, l.region))];
    if (r.percent > l.percent) {
      std::fprintf(stderr, "vmap: region %s is %s full, over its limit of %s\n", r.name.c_str(),
                   vmap::percent_text(r.percent).c_str(), vmap::percent_text(l.percent).c_str());
      status = 1;
    }
  }
  return status;
}

int run_summary(const std::vector<std::string> &args) {
  std::string map_path, json, html;
  bool sections = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string value;
    bool missing = false;
    if (args[i] == "--sections") {
      sections = true;
    } else if (option_value(args, i, "--json", value, missing)) {
      if (missing)
        return usage_error("--json needs a file");
      json = value;
    } else if (option_value(args, i, "--html", value, missing)) {
      if (missing)
        return usage_error("--html needs a file");
      html = value;
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      return usage_error("unknown option `" + args[i] + "'");
    } else if (!map_path.empty()) {
      return usage_error("one map at a time (or vmap diff OLD NEW)");
    } else {
      map_path = args[i];
    }
  }
  if (map_path.empty())
    return usage_error("no map file");
  if (!json.empty() && json == html && json != "-")
    return usage_error("--json and --html name the same file");
  if (overwrites_input(json, {map_path}) || overwrites_input(html, {map_path}))
    return 2;
  vmap::Summary sum;
  if (!load(map_path, sum))
    return 2;
  // The table goes to standard output unless a machine-readable output
  // takes it.
  if (json != "-" && html != "-")
    std::fputs(vmap::format_summary(sum, sections).c_str(), stdout);
  if (!json.empty() && !emit(json, vmap::summary_json(sum, false)))
    return 2;
  if (!html.empty() && !emit(html, vmap::format_html(sum)))
    return 2;
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string &a : args)
    if (a == "--help" || a == "-h") {
      std::fputs(usage_text, stdout);
      return 0;
    }
  int status = !args.empty() && args[0] == "diff" ? run_diff(args) : run_summary(args);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "vmap: cannot write to standard output\n");
    return 2;
  }
  return status;
}
