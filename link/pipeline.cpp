#include "pipeline.h"

#include "argparse.h"
#include "cleanup.h"
#include "globals.h"
#include "inputsection.h"
#include "libvpp.h"
#include "outputmanager.h"
#include "warn.h"

#include <cstdio>
#include <cstdlib>
#define HAVE_DECL_BASENAME 1
#include <libiberty.h>
#include <string>
#include <vector>

namespace {

extern "C" void free_program_name() {
  free(program_name);
  program_name = nullptr;
}

// Ends a run early: what vld said so far, then failure.
int failure_exit() {
  OutputManager::Instance()->dump_vld_msgs();
  return 1;
}

} // namespace

int link_main(int argc, char **argv) {
  // Temporary files go on every way out, from here on.
  install_cleanup_handlers();

  program_name = xstrdup(argc > 0 && argv[0] ? argv[0] : "vlink");
  atexit(free_program_name);

  Arguments args;
  std::vector<std::string> ld_args;
  InputSectionList sections;
  argparse(argc, argv, args, ld_args, sections);

  if (!args.mf.empty() && !args.md_flag)
    error("In order to generate dependencies you must specify -MD\n");
  if (error_count != 0)
    return failure_exit();

  // The later steps of the link come with the link-script reader.
  return failure_exit();
}
