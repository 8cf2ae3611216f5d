#ifndef VLINK_TESTS_UNIT_RUN_PROGRAM_H
#define VLINK_TESTS_UNIT_RUN_PROGRAM_H

// Runs a program of this build (mkobj, vld, vlink) from a unit test and
// waits for it. The program is named by its path, not looked up on PATH,
// so a test runs what the build made.

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <vector>

extern char **environ;

namespace unit_test {

// Runs `args` (the program's path first), its standard output and error
// into the file `log` (made afresh), or where the test's own go when `log`
// is empty; its exit status, -1 when it did not run or end normally.
inline int run(const std::vector<std::string> &args, const std::string &log = "") {
  std::vector<char *> argv;
  for (const std::string &a : args)
    argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!log.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  pid_t pid;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0)
    return -1;
  int status = 0;
  pid_t ended;
  while ((ended = waitpid(pid, &status, 0)) == -1 && errno == EINTR)
    ;
  if (ended != pid)
    return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace unit_test

#endif
