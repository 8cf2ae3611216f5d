#ifndef VLINK_BENCH_RUN_PROGRAM_H
#define VLINK_BENCH_RUN_PROGRAM_H

// Runs a program for a benchmark, as the benchmarks compare programs with
// programs: the wall time it took and the most memory it held.

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench {

struct ProgramRun {
  bool started = false;
  int status = -1;   // exit status; -1 when it did not exit normally
  double seconds = 0;
  long max_rss_kb = 0;
  bool ok() const { return started && status == 0; }
};

// Standard output is discarded; standard error goes to `stderr_path`, or is
// discarded when it is empty.
inline ProgramRun run_program(const std::vector<std::string> &argv,
                              const std::string &stderr_path = "") {
  ProgramRun run;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    FILE *null = fopen("/dev/null", "w");
    FILE *err = stderr_path.empty() ? null : fopen(stderr_path.c_str(), "w");
    if (null)
      dup2(fileno(null), 1);
    if (err)
      dup2(fileno(err), 2);
    std::vector<char *> args;
    for (const auto &a : argv)
      args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (pid < 0 || wait4(pid, &status, 0, &usage) < 0)
    return run;
  run.started = true;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.max_rss_kb = usage.ru_maxrss;
  if (WIFEXITED(status))
    run.status = WEXITSTATUS(status);
  return run;
}

} // namespace bench

#endif
