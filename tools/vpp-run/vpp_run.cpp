// vpp-run: runs the link-script preprocessor front end on its own, for the
// tests. Options follow the driver's: -I DIR, -D MACRO, -U NAME, -W MACRO
// (weak definition), -o FILE, -P (no line markers), -MD, -MF FILE, -MT
// TARGET, -include FILE, --unportable-paths, --temp (preprocess into a
// temporary file and print its name).

#include "libvpp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

static void usage() {
  fputs("usage: vpp-run [-I dir] [-D macro] [-U name] [-W macro] [-o out] [-P] [-MD]\n"
        "               [-MF file] [-MT target] [-include file] [--unportable-paths]\n"
        "               [--temp] file...\n",
        stderr);
  exit(2);
}

int main(int argc, char **argv) {
  vpp_options *opts = vpp_options_new();
  vpp_options_set_progname(opts, "vpp-run");
  std::vector<const char *> files, targets;
  const char *dep_file = nullptr;
  bool md = false, temp = false;
  cm_includes *cmi = vpp_cmi_new();
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> const char * {
      if (i + 1 >= argc)
        usage();
      return argv[++i];
    };
    if (a == "-I")
      add_dir(strdup(value()), 0);
    else if (a == "-isystem")
      add_dir(strdup(value()), 1);
    else if (a == "-D")
      add_clm(value(), 0);
    else if (a == "-U")
      add_clm(value(), 1);
    else if (a == "-W")
      add_weak_clm(value(), 0);
    else if (a == "-o")
      vpp_options_set_out_file(opts, value());
    else if (a == "-P")
      vpp_options_set_line_commands(opts, 0);
    else if (a == "-MD")
      md = true;
    else if (a == "-MF")
      dep_file = value();
    else if (a == "-MT")
      targets.push_back(value());
    else if (a == "-include")
      cmi = vpp_cmi_append(cmi, value());
    else if (a == "--unportable-paths")
      vpp_options_set_unportable_paths(opts, 1);
    else if (a == "--temp")
      temp = true;
    else if (a.size() > 1 && a[0] == '-')
      usage();
    else
      files.push_back(argv[i]);
  }
  vpp_options_set_in_files(opts, static_cast<int>(files.size()), files.data());
  if (md && targets.empty())
    usage(); // the rule needs a target (-MT)
  if (!targets.empty() || md)
    vpp_options_set_depends_info(opts, md ? 1 : 0, dep_file, targets.data(),
                                 static_cast<int>(targets.size()));
  if (cmi)
    vpp_options_set_cmi(opts, cmi);
  int result;
  if (temp) {
    char *name = nullptr;
    result = preprocess_file_to_temp(opts, &name);
    if (name) {
      printf("%s\n", name);
      free(name);
    }
  } else {
    result = preprocess_file(opts);
  }
  vpp_options_destroy(opts);
  return result == VPP_NO_TEMP_FILE ? 1 : result;
}
