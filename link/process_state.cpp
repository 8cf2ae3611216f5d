#include "process_state.h"

#include "architecture.h"
#include "globals.h"
#include "libvpp.h"
#include "lineinfo.h"
#include "outputmanager.h"
#include "run_ld.h"
#include "section.h"
#include "version.h"
#include "warn.h"

#include <cstdlib>
#include <getopt.h>
#define HAVE_DECL_BASENAME 1
#include <libiberty.h>

namespace {

extern "C" void free_program_name() {
  free(program_name);
  program_name = nullptr;
}

// The preprocessor's lists of -D and -I, filled by the option parser. The
// macros go after a successful preprocessing; the directories stay.
void forget_command_line_preprocessing() {
  while (cmd_line_macros) {
    cmd_line_macro *next = cmd_line_macros->next;
    free(cmd_line_macros->macro);
    free(cmd_line_macros);
    cmd_line_macros = next;
  }
  while (cmd_line_searchpath) {
    cmd_line_dir *next = cmd_line_searchpath->next;
    free(cmd_line_searchpath->name);
    free(cmd_line_searchpath);
    cmd_line_searchpath = next;
  }
}

} // namespace

void set_program_name(const char *name) {
  static bool freed_at_exit = false;
  if (!freed_at_exit) {
    atexit(free_program_name);
    freed_at_exit = true;
  }
  free(program_name);
  program_name = xstrdup(name);
}

void reset_process_state() {
  error_count = 0;
  set_message_sink(nullptr);
  free_program_name();
  endianness = 2;
  octets_per_data_address = -1;
  lineinfo_clear();
  forget_architecture();
  reset_ld_run_count();
  Section::next_id = 0;
  OutputManager::Instance()->clear();
  forget_version_string();
  optind = 0;
  forget_command_line_preprocessing();
}
