#include "linkscript_preprocessing.h"

#include "libvpp.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void print_scripts(const Arguments &args) {
  for (const std::string &script : args.scripts)
    fprintf(stderr, " %s ", script.c_str());
  fprintf(stderr, "\n");
}

} // namespace

std::string preprocess_scripts(const Arguments &args) {
  vpp_options *opts = vpp_options_new();
  std::vector<const char *> files;
  for (const std::string &script : args.scripts)
    files.push_back(script.c_str());
  const char *target = args.output_file.c_str();

  vpp_options_set_progname(opts, "vlink");
  vpp_options_set_line_commands(opts, 1);
  vpp_options_set_in_files(opts, static_cast<int>(files.size()), files.data());
  vpp_options_set_depends_info(opts, args.md_flag, args.mf.empty() ? nullptr : args.mf.c_str(),
                               &target, 1);
  vpp_options_set_unportable_paths(opts, args.warn_unportable_paths);
  // vld writes the image later in the run: no header may be that file.
  if (!args.preprocess_only_flag)
    vpp_options_set_other_outputs(opts, 1, &target);

  if (args.debug_link_flag) {
    fprintf(stderr, "Preprocessing files:");
    print_scripts(args);
  }

  std::string written;
  int result;
  if (args.preprocess_only_flag) {
    vpp_options_set_out_file(opts, args.output_file.c_str());
    result = preprocess_file(opts);
    written = args.output_file;
  } else if (!args.dump_pp.empty()) {
    vpp_options_set_out_file(opts, args.dump_pp.c_str());
    result = preprocess_file(opts);
    written = args.dump_pp;
  } else {
    char *name = nullptr;
    result = preprocess_file_to_temp(opts, &name);
    if (name) {
      written = name;
      free(name);
    }
  }

  if (result == VPP_NO_TEMP_FILE) { // the preprocessor has said why
    vpp_options_destroy(opts);
    exit(1);
  }
  if (result != 0) {
    fprintf(stderr, "%s: preprocessing failed for:", "vlink");
    print_scripts(args);
    vpp_options_destroy(opts);
    exit(1);
  }
  if (args.debug_link_flag)
    fprintf(stderr, "Preprocessed file: %s\n", written.c_str());
  vpp_options_destroy(opts);
  if (args.preprocess_only_flag)
    exit(0);
  return written;
}
