#include "cleanup.h"

#include "scratch_dir.h"
#include "temporaryfile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Files whose owners never go, as when the process ends from inside a
// step; reachable from here so leak checking stays quiet.
std::vector<TemporaryFile *> never_destroyed;

void make(const char *prefix, const char *suffix, bool keep, const std::string &dir) {
  never_destroyed.push_back(new TemporaryFile(prefix, suffix, keep, dir.c_str()));
}

// Each case runs in a child process that installs the handlers, makes
// temporary files (one kept) and then ends in its own way; the parent
// checks how the child ended and what it left in the directory.
class Cleanup : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(scratch.ok()) << scratch.error(); }

  template <typename End> int run_child(End end, void (*before)() = nullptr) {
    pid_t pid = fork();
    if (pid == 0) {
      if (before)
        before();
      install_cleanup_handlers();
      make("link", "ld", false, dir);
      make("prelink", "elf", false, dir);
      make("kept", "ld", true, dir);
      // A file the preprocessor made and reported.
      std::string pp = dir + "/vlink.abcdef.preproc";
      fclose(fopen(pp.c_str(), "w"));
      register_temporary(pp.c_str());
      end();
      _exit(42);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  }
  std::vector<std::string> left() {
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
      while (dirent *e = readdir(d))
        if (e->d_name[0] != '.')
          names.emplace_back(e->d_name);
      closedir(d);
    }
    return names;
  }
  void expect_only_kept() {
    std::vector<std::string> names = left();
    ASSERT_EQ(1u, names.size());
    EXPECT_EQ(0u, names[0].find("kept.")) << names[0];
  }
  // The children end without destructors, so only the parent removes it.
  unit_test::ScratchDir scratch{"cleanup_test"};
  const std::string &dir = scratch.str();
};

TEST_F(Cleanup, ExitRemovesUnkeptFiles) {
  int status = run_child([] { exit(1); });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(1, WEXITSTATUS(status));
  expect_only_kept();
}

TEST_F(Cleanup, FatalSignalsRemoveUnkeptFilesAndEndTheProcessBySignal) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGABRT}) {
    int status = run_child([sig] { raise(sig); });
    ASSERT_TRUE(WIFSIGNALED(status)) << sig;
    EXPECT_EQ(sig, WTERMSIG(status));
    expect_only_kept();
    for (const std::string &name : left())
      unlink((dir + "/" + name).c_str());
  }
}

TEST_F(Cleanup, AnIgnoredSignalStaysIgnored) {
  int status = run_child([] { raise(SIGTERM); }, [] { signal(SIGTERM, SIG_IGN); });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(42, WEXITSTATUS(status));
  // _exit runs no handlers: all four files are still there.
  EXPECT_EQ(4u, left().size());
}

TEST_F(Cleanup, RemovedFilesAreNoLongerListed) {
  int registered = registered_temporary_count();
  std::string path = dir + "/x.preproc";
  fclose(fopen(path.c_str(), "w"));
  register_temporary(path.c_str());
  EXPECT_EQ(registered + 1, registered_temporary_count());
  remove_temporary(path.c_str());
  EXPECT_EQ(registered, registered_temporary_count());
  EXPECT_TRUE(left().empty());
  // Taking a name off that is not listed changes nothing.
  unregister_temporary("/nowhere");
  EXPECT_EQ(registered, registered_temporary_count());
}

TEST_F(Cleanup, ManyFilesAtOnceAreAllRemoved) {
  int status = run_child([this] {
    for (int i = 0; i < 100; ++i)
      make("many", "ld", false, dir);
    exit(1);
  });
  ASSERT_TRUE(WIFEXITED(status));
  expect_only_kept();
}

TEST_F(Cleanup, ASignalWhileHeldArrivesAfterTheFileIsListed) {
  int status = run_child([this] {
    CleanupSignalsHeld held;
    raise(SIGTERM);
    make("late", "ld", false, dir);
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(SIGTERM, WTERMSIG(status));
  expect_only_kept();
}

} // namespace
