// Stands where vlink looks for vld while pipeline_bench links: runs the
// real vld with the same words, standard streams and environment, and adds
// the wall time of that run, in nanoseconds, as one line to the file named
// by VLD_TIMER_LOG. So the time vlink spends waiting for vld is measured in
// the very link whose total is measured. Ends as vld ended.
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

extern char **environ;

int main(int, char **argv) {
  char real[] = VLINK_BIN_DIR "/vld";
  argv[0] = real;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, real, nullptr, nullptr, argv, environ) != 0) {
    std::perror(real);
    return 1;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  const auto ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
          .count();
  if (const char *log = std::getenv("VLD_TIMER_LOG")) {
    if (FILE *f = std::fopen(log, "a")) {
      std::fprintf(f, "%lld\n", static_cast<long long>(ns));
      std::fclose(f);
    }
  }
  if (WIFSIGNALED(status)) {
    std::signal(WTERMSIG(status), SIG_DFL);
    std::raise(WTERMSIG(status));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
