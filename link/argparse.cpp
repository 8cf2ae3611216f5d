#include "argparse.h"

#include "same_file.h"

#include "fatal.h"
#include "obj_utils.h"
#include "options.h"
#include "help.h"
#include "version.h"
#include "warn.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#define HAVE_DECL_BASENAME 1
#include <libiberty.h>
#include "libvpp.h"
#include <map>
#include <optional>

bool ends(const std::string &s, const std::string &suffix) {
  return s.size() > suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool compare_paths(const std::string &a, const std::string &b) { return fileio::same_file(a, b); }

namespace {

// The files of `ld_args` that vld reads: objects, archives and the
// symbol files of --just-symbols.
std::vector<std::string> linker_inputs(const std::vector<std::string> &ld_args) {
  static const char just_symbols[] = "--just-symbols=";
  std::vector<std::string> inputs;
  for (const std::string &word : ld_args) {
    if (word.compare(0, sizeof just_symbols - 1, just_symbols) == 0)
      inputs.push_back(word.substr(sizeof just_symbols - 1));
    else if (ends(word, ".o") || word == "a.out" || ends(word, ".a") || ends(word, ".pa"))
      inputs.push_back(word);
  }
  return inputs;
}

} // namespace

void check_outputs(const Arguments &args, const std::vector<std::string> &ld_args) {
  // Without a link script nothing is written: the link fails before vld
  // runs. Else the image, or the preprocessed text in its place, the text
  // kept with --dump-pp and the dependency file.
  std::vector<std::string> outputs;
  if (!args.scripts.empty()) {
    outputs.push_back(args.output_file);
    if (!args.preprocess_only_flag && !args.dump_pp.empty())
      outputs.push_back(args.dump_pp);
    if (args.md_flag) {
      if (!args.mf.empty()) {
        outputs.push_back(args.mf);
      } else {
        char *derived = replace_ext(args.output_file.c_str(), "d");
        outputs.emplace_back(derived);
        free(derived);
      }
    }
  }
  // Every path examined once: a link of thousands of inputs would
  // otherwise examine each input once per output. An output that does not
  // exist yet is the same as nothing, and then no input is examined.
  const std::vector<std::string> inputs = linker_inputs(ld_args);
  std::vector<std::optional<fileio::FileIdentity>> script_ids, input_ids;
  for (const std::string &output : outputs) {
    const std::optional<fileio::FileIdentity> output_id = fileio::identify(output);
    if (!output_id)
      continue;
    if (script_ids.empty())
      for (const std::string &script : args.scripts)
        script_ids.push_back(fileio::identify(script));
    if (input_ids.empty())
      for (const std::string &input : inputs)
        input_ids.push_back(fileio::identify(input));
    for (size_t i = 0; i < args.scripts.size(); ++i)
      if (fileio::same_file(output_id, script_ids[i]))
        error("Output file '%s' is the same file as the link script '%s'", output.c_str(),
              args.scripts[i].c_str());
    for (size_t i = 0; i < inputs.size(); ++i)
      if (fileio::same_file(output_id, input_ids[i]))
        error("Output file '%s' is the same file as the input file '%s'", output.c_str(),
              inputs[i].c_str());
  }
}

namespace {

// What lives only while one command line is parsed.
struct ParseState {
  std::map<int, std::string> ld_tmap;
  std::vector<std::string> libs_seen;
  bool in_group = false;
  int last_optind = 1;
  // --dump-pp without a file: named after the output once it is known.
  bool dump_pp_default = false;
};

const char *const unresolved_methods[] = {"ignore-all", "report-all",
                                          "ignore-in-object-files", "ignore-in-shared-libs"};

[[noreturn]] void show_version() {
  if (const char *version = get_version_string()) {
    printf("%s\n", version);
    end_run(0);
  }
  printf("unable to obtain version\n");
  end_run(1);
}

// Objects go to the object reader; archives too, once per file however it
// is named; link scripts to the script list. Every word but a link script
// is also vld's.
void classify_loose_argument(const char *word, Arguments &args,
                             std::vector<std::string> &ld_args, InputSectionList &sections,
                             ParseState &state) {
  std::string w = word;
  if (!ends(w, ".link"))
    ld_args.push_back(w);
  if (ends(w, ".o") || w == "a.out") {
    get_sections(w, sections);
  } else if (ends(w, ".a") || ends(w, ".pa")) {
    auto same_file = [&w](const std::string &seen) { return path_equal()(seen, w); };
    if (std::none_of(state.libs_seen.begin(), state.libs_seen.end(), same_file)) {
      get_sections(w, sections);
      state.libs_seen.push_back(w);
    }
  } else if (ends(w, ".link")) {
    args.scripts.push_back(w);
  } else {
    error("Unknown loose argument: %s", word);
  }
}

void split_ld_options(const char *text, std::vector<std::string> &ld_options) {
  const char *start = text;
  for (;;) {
    const char *comma = strchr(start, ',');
    if (!comma) {
      ld_options.emplace_back(start);
      return;
    }
    ld_options.emplace_back(start, comma);
    start = comma + 1;
  }
}

} // namespace

void argparse(int argc, char **argv, Arguments &args, std::vector<std::string> &ld_args,
              InputSectionList &sections) {
  const std::string shortopts = make_shortopts();
  const std::vector<struct option> longopts = make_longopts();
  ParseState state;
  state.ld_tmap = make_ld_tmap();

  // A fresh scan, also when a command line was parsed before in this
  // process; the parser prints nothing itself.
  optind = 0;
  opterr = 0;

  for (;;) {
    state.last_optind = optind == 0 ? 1 : optind;
    int longind = 0;
    int optc = getopt_long_only(argc, argv, shortopts.c_str(), longopts.data(), &longind);
    if (optc == '?') {
      // Not an option in the one-dash form: try the word once more with
      // two-dash long options only.
      optind = state.last_optind;
      optc = getopt_long(argc, argv, "-", longopts.data(), &longind);
    }
    if (optc == -1)
      break;

    auto pass = state.ld_tmap.find(optc);
    if (pass != state.ld_tmap.end()) {
      const std::string &word = pass->second;
      if (word.compare(0, 2, "--") == 0) {
        ld_args.push_back(optarg ? word + "=" + optarg : word);
      } else {
        ld_args.push_back(word);
        if (optarg)
          ld_args.emplace_back(optarg);
      }
    }

    switch (optc) {
    case LOOSE_ARGUMENT:
      classify_loose_argument(optarg, args, ld_args, sections, state);
      break;
    case OPTION_HELP:
    case 'h':
      show_usage();
    case OPTION_VERSION:
    case 'v':
      show_version();
    case OPTION_OUTPUT:
    case 'o':
      args.output_file = optarg;
      break;
    case OPTION_WHOLE_ARCHIVE:
      args.seen_whole_archive = true;
      break;
    case OPTION_RELAX:
      args.relax_flag = true;
      break;
    case OPTION_START_GROUP:
    case '[':
      state.in_group = true;
      break;
    case OPTION_END_GROUP:
    case ']':
      state.in_group = false;
      break;
    case OPTION_UNRESOLVED_SYMBOLS:
      if (std::none_of(std::begin(unresolved_methods), std::end(unresolved_methods),
                       [](const char *method) { return strcmp(method, optarg) == 0; })) {
        fatal("cannot recognize unresolved symbols method: %s", optarg);
      }
      break;
    case OPTION_DEBUG_LINK:
    case 'd':
      args.debug_link_flag = true;
      break;
    case OPTION_SCRIPT:
    case 'T':
      args.scripts.emplace_back(optarg);
      break;
    case OPTION_MD:
      args.md_flag = true;
      break;
    case OPTION_MF:
      args.mf = optarg;
      break;
    case OPTION_PREPROCESS_ONLY:
      args.preprocess_only_flag = true;
      break;
    case OPTION_DUMP_PP:
      // The file comes only in the attached form (--dump-pp=FILE).
      if (optarg && *optarg) {
        args.dump_pp = optarg;
        state.dump_pp_default = false;
      } else {
        args.dump_pp.clear();
        state.dump_pp_default = true;
      }
      break;
    case OPTION_MAP:
      args.map_flag = true;
      break;
    case OPTION_LD_OPTIONS:
      split_ld_options(optarg, args.ld_options);
      break;
    case OPTION_EL:
      args.el_flag = true;
      break;
    case OPTION_UNPORTABLE_PATHS:
      args.warn_unportable_paths = true;
      break;
    case 'D':
      // The front end keeps its own copy of a macro definition.
      add_clm(optarg, 0);
      break;
    case 'I':
      // The front end takes over the directory name.
      add_dir(xstrdup(optarg), 0);
      break;
    case 'E':
      warn("Option -E ignored. C-like preprocessor syntax is mandatory.");
      break;
    case 'g':
      break;
    case 'l':
      error("Can't handle '-l' arguments. Use the full library path instead.");
      break;
    default:
      if (optc == '?')
        note("vlink: unrecognized option '%s'\n", argv[state.last_optind]);
      if (pass == state.ld_tmap.end()) {
        note("vlink: use the --help option for usage information\n");
        end_run(1);
      }
      break;
    }
  }

  // Words after "--" are files, whatever they look like.
  for (int i = optind; i < argc; ++i)
    classify_loose_argument(argv[i], args, ld_args, sections, state);

  if (state.in_group) {
    warn("missing --end-group, implicitly adding one.\n");
    ld_args.emplace_back("--end-group");
  }
  if (args.output_file.empty())
    args.output_file = "a.out";
  if (state.dump_pp_default)
    args.dump_pp = args.output_file + ".pp";
}
