#include "options.h"

#include "messages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace vld {

namespace {

const char usage_text[] =
    "Usage: vld [options] -T SCRIPT file...\n"
    "  -T FILE, --script=FILE      the linker script\n"
    "  -o FILE, --output=FILE      the output image (default a.out)\n"
    "  -EL, -EB                    little-endian / big-endian output (default big)\n"
    "  --relax                     remove PREFIX_ABS and PREFIX_PCREL prefixes from code\n"
    "  --pic-relax                 remove PREFIX_PCREL prefixes from code\n"
    "  --whole-archive             link every member of the following archives\n"
    "  --no-whole-archive          search the following archives again\n"
    "  --start-group, --end-group  search the archives between them until nothing new is pulled\n"
    "  --gc-sections               drop input sections nothing refers to\n"
    "  --just-symbols=FILE         take the symbol addresses of FILE, not its contents\n"
    "  --emit-relocs               keep the relocations in the output\n"
    "  --discard-locals            drop local symbols starting with .L\n"
    "  --allow-multiple-definition the first definition wins\n"
    "  --unresolved-symbols=METHOD report-all, ignore-all, ignore-in-object-files,\n"
    "                              ignore-in-shared-libs\n"
    "  --defsym=SYMBOL=EXPRESSION  define a symbol\n"
    "  -Map=FILE                   write a map of the link to FILE\n"
    "  --help, --version\n";

// A word matched against a long option spelled with one or two dashes:
// either the option alone (its argument, if any, is the next word) or the
// option with "=ARG" attached.
struct Match {
  bool matched = false;
  bool attached = false;
  std::string argument;
};

Match match_long(const std::string &word, const char *name) {
  Match m;
  std::string body;
  if (word.rfind("--", 0) == 0)
    body = word.substr(2);
  else if (word.rfind("-", 0) == 0)
    body = word.substr(1);
  else
    return m;
  size_t n = std::strlen(name);
  if (body.compare(0, n, name) != 0)
    return m;
  if (body.size() == n) {
    m.matched = true;
  } else if (body[n] == '=') {
    m.matched = true;
    m.attached = true;
    m.argument = body.substr(n + 1);
  }
  return m;
}

} // namespace

bool parse_options(int argc, char **argv, Options &options) {
  int errors_before = error_count();
  bool whole_archive = false;
  int group = -1;
  int groups = 0;

  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    // The argument of an option: attached ("-Tfile", "--opt=x") or the next word.
    auto take_argument = [&](const Match &m, const char *name) -> std::optional<std::string> {
      if (m.attached)
        return m.argument;
      if (i + 1 >= argc) {
        error("option `%s' requires an argument", name);
        return std::nullopt;
      }
      return std::string(argv[++i]);
    };

    if (word.empty()) {
      error("empty word on the command line");
      continue;
    }
    if (word[0] != '-' || word == "-") {
      options.inputs.push_back({word, whole_archive, group});
      continue;
    }

    Match m;
    if (word == "--help" || word == "-help") {
      std::fputs(usage_text, stdout);
      std::exit(0);
    } else if (word == "--version" || word == "-version" || word == "-v") {
      std::puts("vld 1.0 (stand-in linker of the vlink toolchain)");
      std::exit(0);
    } else if (word == "--relax" || word == "-relax") {
      options.relax = RelaxMode::All;
    } else if (word == "--pic-relax" || word == "-pic-relax") {
      // --relax wins over --pic-relax whatever their order.
      if (options.relax == RelaxMode::None)
        options.relax = RelaxMode::Pic;
    } else if (word == "-T" || (word.rfind("-T", 0) == 0 && word.rfind("--", 0) != 0)) {
      std::optional<std::string> arg;
      if (word.size() > 2)
        arg = word.substr(2);
      else
        arg = take_argument(Match{true, false, {}}, "-T");
      if (arg) {
        if (!options.script.empty())
          error("more than one linker script given (`%s' and `%s')", options.script.c_str(),
                arg->c_str());
        options.script = *arg;
      }
    } else if ((m = match_long(word, "script")).matched) {
      if (auto arg = take_argument(m, "--script")) {
        if (!options.script.empty())
          error("more than one linker script given (`%s' and `%s')", options.script.c_str(),
                arg->c_str());
        options.script = *arg;
      }
    } else if ((m = match_long(word, "output")).matched) {
      if (auto arg = take_argument(m, "--output"))
        options.output = *arg;
    } else if (word == "-o" || (word.rfind("-o", 0) == 0 && word.rfind("--", 0) != 0 &&
                                word.size() > 2)) {
      std::optional<std::string> arg;
      if (word.size() > 2)
        arg = word.substr(2);
      else
        arg = take_argument(Match{true, false, {}}, "-o");
      if (arg)
        options.output = *arg;
    } else if (word == "-EL") {
      options.little_endian = true;
    } else if (word == "-EB") {
      options.little_endian = false;
    } else if ((m = match_long(word, "whole-archive")).matched && !m.attached) {
      whole_archive = true;
    } else if ((m = match_long(word, "no-whole-archive")).matched && !m.attached) {
      whole_archive = false;
    } else if (word == "--start-group" || word == "-start-group" || word == "-(") {
      if (group >= 0)
        error("nested --start-group");
      else
        group = groups++;
    } else if (word == "--end-group" || word == "-end-group" || word == "-)") {
      if (group < 0)
        error("--end-group without --start-group");
      group = -1;
    } else if ((m = match_long(word, "gc-sections")).matched && !m.attached) {
      options.gc_sections = true;
    } else if ((m = match_long(word, "no-gc-sections")).matched && !m.attached) {
      options.gc_sections = false;
    } else if ((m = match_long(word, "just-symbols")).matched) {
      if (auto arg = take_argument(m, "--just-symbols"))
        options.just_symbols.push_back(*arg);
    } else if (word == "-R") {
      if (auto arg = take_argument(Match{true, false, {}}, "-R"))
        options.just_symbols.push_back(*arg);
    } else if (((m = match_long(word, "emit-relocs")).matched && !m.attached) || word == "-q") {
      options.emit_relocs = true;
    } else if (((m = match_long(word, "discard-locals")).matched && !m.attached) ||
               word == "-X") {
      options.discard_locals = true;
    } else if ((m = match_long(word, "allow-multiple-definition")).matched && !m.attached) {
      options.allow_multiple_definition = true;
    } else if ((m = match_long(word, "unresolved-symbols")).matched) {
      if (auto arg = take_argument(m, "--unresolved-symbols")) {
        if (*arg == "report-all")
          options.unresolved = UnresolvedMethod::ReportAll;
        else if (*arg == "ignore-all")
          options.unresolved = UnresolvedMethod::IgnoreAll;
        else if (*arg == "ignore-in-object-files")
          options.unresolved = UnresolvedMethod::IgnoreInObjectFiles;
        else if (*arg == "ignore-in-shared-libs")
          options.unresolved = UnresolvedMethod::IgnoreInSharedLibs;
        else
          error("bad --unresolved-symbols option: %s", arg->c_str());
      }
    } else if ((m = match_long(word, "Map")).matched) {
      if (auto arg = take_argument(m, "-Map"))
        options.map_file = *arg;
    } else if ((m = match_long(word, "defsym")).matched) {
      if (auto arg = take_argument(m, "--defsym")) {
        size_t eq = arg->find('=');
        if (eq == std::string::npos || eq == 0)
          error("--defsym needs SYMBOL=EXPRESSION, not `%s'", arg->c_str());
        else
          options.defsyms.push_back({arg->substr(0, eq), arg->substr(eq + 1)});
      }
    } else {
      error("unrecognized option `%s'", word.c_str());
    }
  }

  if (options.output.empty())
    options.output = "a.out";
  if (options.script.empty())
    error("no linker script given (use -T FILE)");
  return error_count() == errors_before;
}

} // namespace vld
