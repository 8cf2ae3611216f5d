#include "linkscript_preprocessing.h"

#include "fatal.h"
#include "libvpp.h"
#include "warn.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void print_scripts(const Arguments &args) {
  for (const std::string &script : args.scripts)
    note(" %s ", script.c_str());
  note("\n");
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
    note("Preprocessing files:");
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

  vpp_options_destroy(opts);
  if (result == VPP_NO_TEMP_FILE) // the preprocessor has said why
    end_run(1);
  if (result != 0) {
    note("%s: preprocessing failed for:", "vlink");
    print_scripts(args);
    end_run(1);
  }
  if (args.debug_link_flag)
    note("Preprocessed file: %s\n", written.c_str());
  if (args.preprocess_only_flag)
    end_run(0);
  return written;
}
