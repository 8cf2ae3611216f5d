#include "command_line.h"

#include "same_file.h"

#include <cstdlib>
#include <unistd.h>

namespace vplan {

const char *const usage_text =
    "Usage: vplan [--json FILE] [--prelink IMAGE] [--sections] [--no-changes]\n"
    "             [--max-trials N] [--] VLINK-COMMAND-LINE...\n"
    "       vplan --chips [--json FILE]\n"
    "Runs vlink's own pipeline up to packing on vlink's command line (link scripts,\n"
    "-D, -I, objects, archives, --relax, ...) without running vld or writing an\n"
    "image, and shows the plan of every region, why a section does not fit and the\n"
    "smallest changes of the link script that make it fit, and mistakes that link\n"
    "silently. Sizes are in the chip's addressable units; FILE \"-\" is standard\n"
    "output.\n"
    "  --json FILE      write everything as JSON\n"
    "  --prelink IMAGE  take the sizes from a prelink image kept by vlink --debug-link\n"
    "                   (the sizes of the final link) instead of from the objects\n"
    "  --sections       also list every placed section by address\n"
    "  --no-changes     do not search for changes that make sections fit\n"
    "  --max-trials N   pack the link at most N times in that search (400)\n"
    "  --chips          list the chips vlink knows\n"
    "  --help           show this text\n"
    "Exit status: 0 the link fits and no check fired; 1 otherwise (also when\n"
    "vlink's part of the command line is wrong: vlink's message says why);\n"
    "2 bad usage of vplan's own options.\n";

namespace {

// The value of "--opt VALUE" or "--opt=VALUE"; false when `words[i]` is
// not the option.
bool option_value(const std::vector<std::string> &words, size_t &i, const std::string &name,
                  std::string &value, bool &missing) {
  const std::string &w = words[i];
  if (w == name) {
    if (i + 1 >= words.size()) {
      missing = true;
      return true;
    }
    value = words[++i];
    missing = value.empty();
    return true;
  }
  if (w.compare(0, name.size() + 1, name + "=") == 0) {
    value = w.substr(name.size() + 1);
    missing = value.empty();
    return true;
  }
  return false;
}

// vlink takes any unambiguous beginning of a long option's name, after one
// dash or two: these words would make it preprocess only and write the
// text, which a plan never does.
bool asks_preprocess_only(const std::string &w) {
  const std::string name = "preprocess-only";
  size_t dashes = w.compare(0, 2, "--") == 0 ? 2 : w.compare(0, 1, "-") == 0 ? 1 : 0;
  if (dashes == 0 || w.size() == dashes)
    return false;
  std::string body = w.substr(dashes);
  return name.compare(0, body.size(), body) == 0;
}

} // namespace

bool parse_command_line(const std::vector<std::string> &words, CommandLine &cl,
                        std::string &error) {
  bool own = true; // before "--"
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string &w = words[i];
    std::string value;
    bool missing = false;
    if (!own) {
      cl.vlink.push_back(w);
    } else if (w == "--") {
      own = false;
    } else if (option_value(words, i, "--json", value, missing)) {
      if (missing) {
        error = "--json needs a file";
        return false;
      }
      cl.json = value;
    } else if (option_value(words, i, "--prelink", value, missing)) {
      if (missing) {
        error = "--prelink needs a prelink image";
        return false;
      }
      cl.prelink = value;
    } else if (w == "--sections") {
      cl.sections = true;
    } else if (w == "--chips") {
      cl.chips = true;
    } else if (option_value(words, i, "--max-trials", value, missing)) {
      char *end = nullptr;
      const long n = missing ? -1 : std::strtol(value.c_str(), &end, 10);
      if (missing || *end != '\0' || n < 0 || n > 1000000) {
        error = "--max-trials needs a number from 0 to 1000000";
        return false;
      }
      cl.max_trials = int(n);
    } else if (w == "--no-changes") {
      cl.no_changes = true;
    } else if (w == "--help") {
      cl.help = true;
    } else {
      cl.vlink.push_back(w);
    }
  }
  if (cl.help)
    return true;
  for (const std::string &w : cl.vlink)
    if (asks_preprocess_only(w)) {
      error = "`" + w + "' makes vlink preprocess only; vplan plans a link";
      return false;
    }
  if (cl.chips) {
    if (!cl.vlink.empty() || !cl.prelink.empty()) {
      error = "--chips takes no link";
      return false;
    }
    return true;
  }
  if (cl.vlink.empty()) {
    error = "no link to plan: give vlink's command line";
    return false;
  }
  if (!cl.prelink.empty() && access(cl.prelink.c_str(), R_OK) != 0) {
    error = "--prelink: cannot read `" + cl.prelink + "'";
    return false;
  }
  // The JSON must not replace an input of the link, nor the image.
  if (!cl.json.empty() && cl.json != "-") {
    for (const std::string &w : cl.vlink)
      if (fileio::same_file(cl.json, w) || (w.size() > 2 && w[0] == '-' &&
                                            fileio::same_file(cl.json, w.substr(2)))) {
        error = "--json " + cl.json + ": names a file of the link, not overwritten";
        return false;
      }
    if (fileio::same_file(cl.json, cl.prelink)) {
      error = "--json " + cl.json + ": names the prelink image, not overwritten";
      return false;
    }
  }
  return true;
}

} // namespace vplan
