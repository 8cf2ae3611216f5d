#ifndef VLINK_LINK_OPTIONS_H
#define VLINK_LINK_OPTIONS_H

#include <getopt.h>
#include <map>
#include <string>
#include <vector>

// The driver's options, described once. The parser's short-option string
// and long-option array, the words passed on to vld and the help text are
// all derived from this table.

enum option_values {
  OPTION_HELP = 2,
  OPTION_VERSION,
  OPTION_OUTPUT,
  OPTION_GC_SECTIONS,
  OPTION_WHOLE_ARCHIVE,
  OPTION_NO_WHOLE_ARCHIVE,
  OPTION_RELAX,
  OPTION_START_GROUP,
  OPTION_END_GROUP,
  OPTION_JUST_SYMBOLS,
  OPTION_EMIT_RELOCS,
  OPTION_DISCARD_LOCALS,
  OPTION_ALLOW_MULTIPLE_DEFINITION,
  OPTION_UNRESOLVED_SYMBOLS,
  OPTION_DEBUG_LINK,
  OPTION_SCRIPT,
  OPTION_MD,
  OPTION_MF,
  OPTION_PREPROCESS_ONLY,
  OPTION_DUMP_PP,
  OPTION_MAP,
  OPTION_LD_OPTIONS,
  OPTION_EL,
  OPTION_UNPORTABLE_PATHS,
};

// What the parser returns for a word that is not an option.
constexpr int LOOSE_ARGUMENT = 1;

// How the help shows a row's long name.
enum dashes { ONE_DASH = 0, TWO_DASHES = 1, NO_HELP = 2 };

struct link_option {
  struct option opt;       // long name (or none), has_arg, flag (none), code
  char shortopt;           // letter, 0 for none
  const char *arg;         // argument name in the help, or none
  const char *doc;         // help text; none: shown on the line of the row before
  dashes control;
  bool pass_to_ld;         // also handed to vld
  const char *ld_opt_name; // word for vld instead of the derived one
  bool require_equals;     // help shows "--name=ARG" rather than "--name ARG"
};

constexpr int link_option_count = 31;
extern const link_option link_options[link_option_count];

// "-" (loose arguments in order, code 1), then every letter with ":" for
// an argument and "::" for an optional one.
std::string make_shortopts();
// The option record of every row with a long name, then an all-zero one.
std::vector<struct option> make_longopts();
// Option code and letter to the word vld receives, for the pass-through rows.
std::map<int, std::string> make_ld_tmap();

#endif
