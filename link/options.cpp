#include "options.h"

#define UNRESOLVED_METHODS_HELP                                                                    \
  "METHOD is one of:\n"                                                                            \
  "                               report-all               report all unresolved symbols "       \
  "(default)\n"                                                                                    \
  "                               ignore-all               do not report any unresolved symbols\n" \
  "                               ignore-in-object-files   report unresolved symbols that are "  \
  "contained in\n"                                                                                 \
  "                                                        shared libraries, but ignore them if "  \
  "they come from\n"                                                                               \
  "                                                        regular object files\n"                 \
  "                               ignore-in-shared-libs    report unresolved symbols that come "   \
  "from regular object\n"                                                                          \
  "                                                        files, but ignore them if they come "   \
  "from shared libraries"

// clang-format off
const link_option link_options[link_option_count] = {
  {{"help", no_argument, nullptr, OPTION_HELP}, 'h', nullptr,
   "show help and usage information", TWO_DASHES, false, nullptr, false},
  {{"version", no_argument, nullptr, OPTION_VERSION}, 'v', nullptr,
   "show version information", TWO_DASHES, false, nullptr, false},
  {{"output", required_argument, nullptr, OPTION_OUTPUT}, 'o', "FILE",
   "set output filename", TWO_DASHES, false, nullptr, false},
  {{"gc-sections", no_argument, nullptr, OPTION_GC_SECTIONS}, 0, nullptr,
   "enable garbage collection of unused input sections", TWO_DASHES, true, nullptr, false},
  {{"whole-archive", no_argument, nullptr, OPTION_WHOLE_ARCHIVE}, 0, nullptr,
   "include every object file in the archive in the link, rather than searching the archive "
   "for the required object files", TWO_DASHES, true, nullptr, false},
  {{"no-whole-archive", no_argument, nullptr, OPTION_NO_WHOLE_ARCHIVE}, 0, nullptr,
   "cancel prior --whole-archive option for remaining libraries", TWO_DASHES, true, nullptr,
   false},
  {{"relax", no_argument, nullptr, OPTION_RELAX}, 0, nullptr,
   "enable generic optimisations to do with relaxation of addressing modes (for example, "
   "removing unnecessary prefixes)", TWO_DASHES, false, nullptr, false},
  {{"start-group", no_argument, nullptr, OPTION_START_GROUP}, '[', nullptr,
   "start a group which consists of all the files specified between this flag and an end "
   "group flag", TWO_DASHES, true, nullptr, false},
  {{"end-group", no_argument, nullptr, OPTION_END_GROUP}, ']', nullptr,
   "end a group previous group", TWO_DASHES, true, nullptr, false},
  {{"just-symbols", required_argument, nullptr, OPTION_JUST_SYMBOLS}, 'R', "FILE",
   "read symbol names and their addresses from FILE, but do not relocate it or include it in "
   "the output", TWO_DASHES, true, nullptr, true},
  {{"emit-relocs", no_argument, nullptr, OPTION_EMIT_RELOCS}, 'q', nullptr,
   "leave relocation sections and contents in fully linked executables", TWO_DASHES, true,
   nullptr, false},
  {{"discard-locals", no_argument, nullptr, OPTION_DISCARD_LOCALS}, 'X', nullptr,
   "delete all temporary local symbols (these symbols start with system specific local label "
   "prefixes, typically '.L' for ELF systems", TWO_DASHES, true, nullptr, false},
  {{"allow-multiple-definition", no_argument, nullptr, OPTION_ALLOW_MULTIPLE_DEFINITION}, 0,
   nullptr, "allow multiple definitions and the first definition will be used", TWO_DASHES,
   true, nullptr, false},
  {{"unresolved-symbols", required_argument, nullptr, OPTION_UNRESOLVED_SYMBOLS}, 0, "METHOD",
   UNRESOLVED_METHODS_HELP, TWO_DASHES, true, nullptr, false},
  {{"debug-link", no_argument, nullptr, OPTION_DEBUG_LINK}, 'd', nullptr,
   "enable debug information of the linker driver", TWO_DASHES, false, nullptr, false},
  {{"script", required_argument, nullptr, OPTION_SCRIPT}, 'T', "FILE",
   "use FILE as a link script", TWO_DASHES, false, nullptr, false},
  {{"MD", no_argument, nullptr, OPTION_MD}, 0, nullptr,
   "enable dependency generation (same as --depends)", ONE_DASH, false, nullptr, false},
  {{"depends", no_argument, nullptr, OPTION_MD}, 0, nullptr,
   "enable dependency generation (same as -MD)", TWO_DASHES, false, nullptr, false},
  {{"MF", required_argument, nullptr, OPTION_MF}, 0, "FILE",
   "output dependencies to FILE (requires `-MD' or `--depends') (same as --define-file)",
   ONE_DASH, false, nullptr, false},
  {{"define-file", required_argument, nullptr, OPTION_MF}, 0, "FILE",
   "output dependencies to FILE (requires `-MD' or `--depends') (same as --MF)", TWO_DASHES,
   false, nullptr, false},
  {{"preprocess-only", no_argument, nullptr, OPTION_PREPROCESS_ONLY}, 0, nullptr,
   "exit after preprocessing is completed", TWO_DASHES, false, nullptr, false},
  {{"dump-pp", optional_argument, nullptr, OPTION_DUMP_PP}, 0, "FILE",
   "dump preprocessed file into FILE", TWO_DASHES, false, nullptr, false},
  {{"map", no_argument, nullptr, OPTION_MAP}, 0, nullptr,
   "print map", TWO_DASHES, false, nullptr, false},
  {{"Xld", required_argument, nullptr, OPTION_LD_OPTIONS}, 0, "OPTIONS",
   "pass comma-separated OPTIONS directly to ld", ONE_DASH, false, nullptr, false},
  {{"EL", no_argument, nullptr, OPTION_EL}, 0, nullptr,
   "force little endian", ONE_DASH, false, nullptr, false},
  {{nullptr, no_argument, nullptr, 0}, 'g', nullptr,
   "ignored", ONE_DASH, false, nullptr, false},
  {{nullptr, required_argument, nullptr, 0}, 'D', "MACRO",
   "command line macro, define MACRO as a preprocessor definition", ONE_DASH, false, nullptr,
   false},
  {{nullptr, required_argument, nullptr, 0}, 'I', "PATH",
   "add PATH to the list of include search paths", ONE_DASH, false, nullptr, false},
  {{nullptr, required_argument, nullptr, 0}, 'l', nullptr,
   nullptr, NO_HELP, false, nullptr, false},
  {{nullptr, no_argument, nullptr, 0}, 'E', nullptr,
   "enables the preprocessor (deprecated)", ONE_DASH, false, nullptr, false},
  {{"WUnportablePaths", no_argument, nullptr, OPTION_UNPORTABLE_PATHS}, 0, nullptr,
   "enable warnings about unportable include paths", ONE_DASH, false, nullptr, false},
};
// clang-format on

std::string make_shortopts() {
  std::string shortopts = "-";
  for (const link_option &row : link_options) {
    if (!row.shortopt)
      continue;
    shortopts += row.shortopt;
    if (row.opt.has_arg == required_argument || row.opt.has_arg == optional_argument)
      shortopts += ':';
    if (row.opt.has_arg == optional_argument)
      shortopts += ':';
  }
  return shortopts;
}

std::vector<struct option> make_longopts() {
  std::vector<struct option> longopts;
  for (const link_option &row : link_options)
    if (row.opt.name)
      longopts.push_back(row.opt);
  longopts.push_back({nullptr, 0, nullptr, 0});
  return longopts;
}

std::map<int, std::string> make_ld_tmap() {
  std::map<int, std::string> ld_tmap;
  for (const link_option &row : link_options) {
    if (!row.pass_to_ld)
      continue;
    std::string word;
    if (row.ld_opt_name)
      word = row.ld_opt_name;
    else if (row.opt.name)
      word = std::string("--") + row.opt.name;
    else
      word = std::string("-") + row.shortopt;
    if (row.shortopt)
      ld_tmap[static_cast<unsigned char>(row.shortopt)] = word;
    if (row.opt.val != 0)
      ld_tmap[row.opt.val] = word;
  }
  return ld_tmap;
}
