#include "run_ld.h"

#include "globals.h"
#include "outputmanager.h"
#include "temporaryfile.h"
#include "warn.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#define HAVE_DECL_BASENAME 1
#include <libiberty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Index of the next vld run of this process; OutputManager orders the
// messages by it.
unsigned run_counter = 0;

// The whole current directory, however long; empty when it cannot be read.
std::string current_directory() {
  std::vector<char> buffer(256);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()))
      return buffer.data();
    if (errno != ERANGE)
      return std::string();
    buffer.resize(buffer.size() * 2);
  }
}
} // namespace

unsigned ld_run_count() { return run_counter; }

void reset_ld_run_count() { run_counter = 0; }

std::string find_linker(const std::string &argv0) {
  size_t at = argv0.find_last_of("-/\\");
  if (at == std::string::npos)
    return !argv0.empty() && argv0[0] == 'v' ? "vld" : "ld";
  std::string linker = argv0.substr(0, at + 1);
  if (argv0[at] == '-')
    return linker + "ld";
  return linker + (at + 1 < argv0.size() && argv0[at + 1] == 'v' ? "vld" : "ld");
}

std::vector<std::string> make_ld_command(const std::string &linker, const Arguments &args,
                                         const std::string &linkscript,
                                         const std::string &output_file,
                                         const std::vector<std::string> &ld_args,
                                         relaxation_mode relax_mode) {
  std::vector<std::string> command;
  command.push_back(linker);
  if (args.relax_flag) {
    if (relax_mode == relax_everything)
      command.emplace_back("--relax");
    else if (relax_mode == relax_pic)
      command.emplace_back("--pic-relax");
  }
  command.insert(command.end(), ld_args.begin(), ld_args.end());
  command.insert(command.end(), args.ld_options.begin(), args.ld_options.end());
  command.emplace_back("-T");
  command.push_back(linkscript);
  command.emplace_back("-o");
  command.push_back(output_file);
  if (endianness == 1 || args.el_flag)
    command.emplace_back("-EL");
  return command;
}

int run_ld(const std::string &argv0, const Arguments &args, const std::string &linkscript,
           const std::string &output_file, const std::vector<std::string> &ld_args,
           relaxation_mode relax_mode) {
  const std::string linker = find_linker(argv0);
  const std::vector<std::string> command =
      make_ld_command(linker, args, linkscript, output_file, ld_args, relax_mode);

  if (args.debug_link_flag) {
    for (const std::string &word : command)
      note("\"%s\" ", word.c_str());
    note("\n");
  }

  const std::string cwd = current_directory();
  const char *dir = cwd.empty() ? nullptr : cwd.c_str();
  TemporaryFile out_capture("vld", "stdout", false, dir);
  TemporaryFile err_capture("vld", "stderr", false, dir);
  if (!out_capture.get_file() || !err_capture.get_file()) {
    const TemporaryFile &missing = out_capture.get_file() ? err_capture : out_capture;
    error("Cannot create temporary file %s. vld cannot be run\n", missing.get_path().c_str());
    return 1 << 8;
  }
  // Only their names are used from here on: vld writes them.
  if (!out_capture.finish() || !err_capture.finish())
    return 1 << 8;

  std::vector<char *> argv;
  for (const std::string &word : command)
    argv.push_back(xstrdup(word.c_str()));
  argv.push_back(nullptr);

  const unsigned run = run_counter;
  int status = 0;
  int err = 0;
  // PEX_LAST: the named capture files are the final destinations, not
  // pipeline temporaries that the library would delete.
  const char *failure =
      pex_one(PEX_LAST | PEX_SEARCH, linker.c_str(), argv.data(), linker.c_str(),
              out_capture.get_path().c_str(), err_capture.get_path().c_str(), &status, &err);
  OutputManager *messages = OutputManager::Instance();
  if (failure) {
    messages->process_vld_msgs(run, out_capture.get_path(), err_capture.get_path());
    messages->dump_vld_msgs();
    // The library names the call that failed; the system says why.
    std::string reason = failure;
    if (err != 0)
      reason += std::string(": ") + strerror(err);
    error("Failed to execute linker at '%s': %s\n", linker.c_str(), reason.c_str());
  }
  messages->process_vld_msgs(run, out_capture.get_path(), err_capture.get_path());
  ++run_counter;
  // A crash of the linker says nothing itself: say how it ended. The
  // callers fail the run on the status, as for any failed vld run.
  if (!failure && WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    note("vlink: linker '%s' terminated with signal %d [%s]%s\n", linker.c_str(), sig,
            strsignal(sig), WCOREDUMP(status) ? ", core dumped" : "");
  }

  for (char *word : argv)
    free(word);
  return status;
}
