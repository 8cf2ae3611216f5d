#include "run_ld.h"

#include "globals.h"
#include "cleanup.h"
#include "outputmanager.h"
#include "scratch_dir.h"
#include "temporaryfile.h"
#include "warn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Words = std::vector<std::string>;

TEST(FindLinker, FromTheDriversName) {
  struct {
    const char *argv0, *linker;
  } cases[] = {
      {"vlink", "vld"},
      {"mylink", "ld"},
      {"", "ld"},
      {"tools-vlink", "tools-ld"},
      {"bin/vlink", "bin/vld"},
      {"bin/mylink", "bin/ld"},
      {"/opt/a-b/vlink", "/opt/a-b/vld"},
      {"/opt/bin/x-vlink", "/opt/bin/x-ld"},
      {"C:\\dsp\\bin\\vlink.exe", "C:\\dsp\\bin\\vld"},
      {"bin/", "bin/ld"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.linker, find_linker(c.argv0)) << c.argv0;
}

struct CommandCase {
  const char *name;
  bool relax_flag;
  relaxation_mode mode;
  bool el_flag;
  int endianness;
  Words ld_options;
  Words tail; // after "vld"
};

class Command : public ::testing::TestWithParam<CommandCase> {};

TEST_P(Command, WordsInOrder) {
  const CommandCase &c = GetParam();
  Arguments args;
  args.relax_flag = c.relax_flag;
  args.el_flag = c.el_flag;
  args.ld_options = c.ld_options;
  int saved = endianness;
  endianness = c.endianness;
  Words command = make_ld_command("vld", args, "s.ld", "o.elf", {"--gc-sections", "a.o"}, c.mode);
  endianness = saved;
  Words expected = {"vld"};
  expected.insert(expected.end(), c.tail.begin(), c.tail.end());
  EXPECT_EQ(expected, command);
}

const Words plain = {"--gc-sections", "a.o", "-T", "s.ld", "-o", "o.elf"};

Words with(Words front, const Words &middle, Words back = {}) {
  front.insert(front.end(), middle.begin(), middle.end());
  front.insert(front.end(), back.begin(), back.end());
  return front;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Command,
    ::testing::Values(
        CommandCase{"NoRelaxFinal", false, relax_everything, false, 2, {}, plain},
        CommandCase{"NoRelaxTrial", false, relax_pic, false, 2, {}, plain},
        CommandCase{"NoRelaxPrelink", false, relax_none, false, 0, {}, plain},
        CommandCase{"RelaxFinal", true, relax_everything, false, 2, {}, with({"--relax"}, plain)},
        CommandCase{"RelaxTrial", true, relax_pic, false, 2, {}, with({"--pic-relax"}, plain)},
        CommandCase{"RelaxPrelink", true, relax_none, false, 2, {}, plain},
        CommandCase{"XldBeforeScript", false, relax_none, false, 2, {"-Map=x", ""},
                    {"--gc-sections", "a.o", "-Map=x", "", "-T", "s.ld", "-o", "o.elf"}},
        CommandCase{"ForcedLittle", false, relax_none, true, 0, {}, with({}, plain, {"-EL"})},
        CommandCase{"LittleObjects", false, relax_none, false, 1, {}, with({}, plain, {"-EL"})},
        CommandCase{"BigObjects", false, relax_none, false, 0, {}, plain}),
    [](const auto &info) { return info.param.name; });

// A directory holding a fake driver name and a recording fake linker, and
// serving as the current directory of the run.
class FakeLinker : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.ok()) << scratch.error();
    ASSERT_EQ(0, mkdir(scratch.at("work").c_str(), 0700));
    ASSERT_TRUE(cwd.enter(scratch.at("work"))) << cwd.error();
    errors_before = error_count;
  }
  void TearDown() override { error_count = errors_before; }
  // The fake writes its arguments, one per line, to args.txt beside it,
  // then runs `body`.
  void write_vld(const std::string &body) {
    std::string path = dir + "/vld";
    std::ofstream script(path);
    script << "#!/bin/sh\n"
           << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << dir << "/args.txt'\n"
           << body << "\n";
    script.close();
    ASSERT_EQ(0, chmod(path.c_str(), 0755));
  }
  Words recorded() {
    Words words;
    std::ifstream in(dir + "/args.txt");
    std::string line;
    while (std::getline(in, line))
      words.push_back(line);
    return words;
  }
  Words work_entries() {
    Words names;
    if (DIR *d = opendir((dir + "/work").c_str())) {
      while (dirent *e = readdir(d))
        if (e->d_name[0] != '.')
          names.emplace_back(e->d_name);
      closedir(d);
    }
    return names;
  }
  std::string driver() const { return dir + "/vlink"; }
  unit_test::ScratchDir scratch{"run_ld_test"};
  const std::string &dir = scratch.str();
  unit_test::WorkingDirectory cwd;
  int errors_before = 0;
};

TEST_F(FakeLinker, RunsTheLinkerBesideTheDriverWithItsWords) {
  write_vld("exit 0");
  Arguments args;
  args.ld_options = {"--defsym=a=1"};
  unsigned runs = ld_run_count();
  int status = run_ld(driver(), args, "script.ld", "out.elf", {"a.o", "--whole-archive", "b.a"},
                      relax_everything);
  EXPECT_EQ(0, status);
  EXPECT_EQ(runs + 1, ld_run_count());
  EXPECT_EQ((Words{"a.o", "--whole-archive", "b.a", "--defsym=a=1", "-T", "script.ld", "-o",
                   "out.elf"}),
            recorded());
  EXPECT_TRUE(work_entries().empty());
  EXPECT_EQ(errors_before, error_count);
}

TEST_F(FakeLinker, ExitCodeAndSignalInTheWaitStatus) {
  Arguments args;
  write_vld("exit 3");
  int status = run_ld(driver(), args, "s.ld", "o.elf", {}, relax_none);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(3, WEXITSTATUS(status));
  EXPECT_EQ(3 << 8, status);

  write_vld("kill -KILL $$");
  status = run_ld(driver(), args, "s.ld", "o.elf", {}, relax_none);
  EXPECT_NE(0, status & 0xff);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(work_entries().empty());
  EXPECT_EQ(errors_before, error_count);
}

TEST_F(FakeLinker, CapturesGoToTheOutputManagerUnderTheRunNumber) {
  write_vld("echo 'vld: info: linked'; echo 'vld: warning: w' >&2; ls . > '" + dir +
            "/cwd.txt'; exit 1");
  Arguments args;
  unsigned run = ld_run_count();
  run_ld(driver(), args, "s.ld", "o.elf", {}, relax_none);
  // The captures lived in the current directory while vld ran.
  std::ifstream listing(dir + "/cwd.txt");
  std::stringstream names;
  names << listing.rdbuf();
  EXPECT_NE(std::string::npos, names.str().find("vld.")) << names.str();
  EXPECT_NE(std::string::npos, names.str().find(".stdout")) << names.str();
  EXPECT_NE(std::string::npos, names.str().find(".stderr")) << names.str();
  EXPECT_TRUE(work_entries().empty());

  // Record the same run again from empty files: its lines are replaced.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  OutputManager::Instance()->dump_vld_msgs();
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, out.find("vld: info: linked\n"));
  EXPECT_NE(std::string::npos, err.find("vld: warning: w\n"));
  OutputManager::Instance()->process_vld_msgs(run, "/nonexistent", "/nonexistent");
}

TEST_F(FakeLinker, DebugLinePrintsEveryWordQuoted) {
  write_vld("exit 0");
  Arguments args;
  args.debug_link_flag = true;
  args.relax_flag = true;
  testing::internal::CaptureStderr();
  run_ld(driver(), args, "s.ld", "o.elf", {"a b.o"}, relax_pic);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ("\"" + dir + "/vld\" \"--pic-relax\" \"a b.o\" \"-T\" \"s.ld\" \"-o\" \"o.elf\" \n", err);
}

TEST_F(FakeLinker, MissingLinkerFailsTheRun) {
  Arguments args;
  unsigned runs = ld_run_count();
  testing::internal::CaptureStderr();
  int status = run_ld(driver(), args, "s.ld", "o.elf", {}, relax_none);
  std::string err = testing::internal::GetCapturedStderr();
  // Either the library reports that it could not start the program, or
  // the child it made ended with a failure.
  EXPECT_TRUE(error_count > errors_before || status != 0) << err;
  if (error_count > errors_before) {
    EXPECT_EQ(0u, err.find("Error: Failed to execute linker at '" + dir + "/vld': ")) << err;
    EXPECT_NE(std::string::npos, err.find(": No such file or directory\n\n")) << err;
  }
  EXPECT_EQ(runs + 1, ld_run_count());
  EXPECT_TRUE(work_entries().empty());
}

// When a capture file cannot be made (here: no file descriptor is left),
// vld is not started: the run is reported as one that cannot be run, names
// the capture that is missing, and returns a failed status without
// counting a run. The capture that was made is removed.
struct CaptureCase {
  const char *name;
  int free_descriptors; // left open for the two captures
  const char *missing;  // the suffix of the capture named in the message
  int create_errors;    // "Failed to create temporary file" reports
};

class MissingCapture : public FakeLinker, public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(MissingCapture, StopsTheRunBeforeTheLinkerStarts) {
  const CaptureCase &c = GetParam();
  write_vld("exit 0");
  EXPECT_EXIT(
      {
        Arguments args;
        unsigned runs = ld_run_count();
        int errors = error_count;
        // Standard error into a file of our own (the death test reads the
        // original): the messages are compared below.
        const std::string log = dir + "/stderr.txt";
        int shown = dup(2);
        int logged = open(log.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        dup2(logged, 2);
        close(logged);
        std::vector<int> taken;
        for (int fd; (fd = dup(0)) >= 0;)
          taken.push_back(fd);
        for (int i = 0; i < c.free_descriptors && !taken.empty(); ++i) {
          close(taken.back());
          taken.pop_back();
        }
        int status = run_ld(driver(), args, "s.ld", "o.elf", {}, relax_none);
        for (int fd : taken)
          close(fd);
        dup2(shown, 2);
        close(shown);
        std::ifstream in(log);
        std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string create = "Error: Failed to create temporary file : Too many open files\n\n";
        std::string expected_create;
        for (int i = 0; i < c.create_errors; ++i)
          expected_create += create;
        std::regex cannot("Error: Cannot create temporary file " + dir + "/work/vld\\.[A-Za-z0-9]{6}\\." +
                          c.missing + "\\. vld cannot be run\n\n");
        bool ok = status != 0 && ld_run_count() == runs &&
                  error_count == errors + c.create_errors + 1 &&
                  err.compare(0, expected_create.size(), expected_create) == 0 &&
                  std::regex_match(err.substr(expected_create.size()), cannot) &&
                  access((dir + "/args.txt").c_str(), F_OK) != 0 && work_entries().empty();
        if (!ok)
          fprintf(stderr, "status %d, runs %u -> %u, stderr:\n%s", status, runs, ld_run_count(),
                  err.c_str());
        _exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Captures, MissingCapture,
                         ::testing::Values(CaptureCase{"Both", 0, "stdout", 2},
                                           CaptureCase{"StandardError", 1, "stderr", 1}),
                         [](const auto &info) { return info.param.name; });

TEST_F(FakeLinker, UnwritableCurrentDirectoryFallsBack) {
  // A current directory that is gone: the captures go to the system's
  // temporary directory and vld still runs.
  write_vld("exit 0");
  ASSERT_EQ(0, rmdir((dir + "/work").c_str()));
  Arguments args;
  EXPECT_EQ(0, run_ld(driver(), args, "s.ld", "o.elf", {}, relax_none));
  EXPECT_EQ((Words{"-T", "s.ld", "-o", "o.elf"}), recorded());
  ASSERT_EQ(0, mkdir((dir + "/work").c_str(), 0700));
}

// Whether process `pid` still runs (a zombie has ended).
bool running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text))
    return false;
  size_t paren = text.rfind(')');
  return paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] != 'Z';
}

TEST_F(FakeLinker, InterruptWhileTheLinkerRunsRemovesEverythingAndStopsIt) {
  std::string marker = dir + "/started";
  write_vld("echo $$ > '" + dir + "/vld.pid'; : > '" + marker + "'; exec sleep 30");
  std::string temporaries = dir + "/tmp";
  ASSERT_EQ(0, mkdir(temporaries.c_str(), 0700));
  pid_t child = fork();
  if (child == 0) {
    signal(SIGINT, SIG_DFL);
    install_cleanup_handlers();
    TemporaryFile script("link", "ld", false, temporaries.c_str());
    TemporaryFile kept("prelink", "ld", true, temporaries.c_str());
    Arguments args;
    run_ld(driver(), args, script.get_path(), "o.elf", {}, relax_none);
    _exit(0);
  }
  ASSERT_GT(child, 0);
  for (int i = 0; i < 3000 && access(marker.c_str(), F_OK) != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(0, access(marker.c_str(), F_OK));
  ASSERT_EQ(0, kill(child, SIGINT));
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(SIGINT, WTERMSIG(status));
  // The captures in the current directory and the script are gone; the
  // kept file stays.
  EXPECT_TRUE(work_entries().empty());
  DIR *d = opendir(temporaries.c_str());
  ASSERT_NE(nullptr, d);
  std::vector<std::string> left;
  while (dirent *e = readdir(d))
    if (e->d_name[0] != '.')
      left.emplace_back(e->d_name);
  closedir(d);
  ASSERT_EQ(1u, left.size());
  EXPECT_EQ(0u, left[0].find("prelink.")) << left[0];
  // The linker was stopped with the driver.
  std::ifstream pid_file(dir + "/vld.pid");
  pid_t vld = 0;
  pid_file >> vld;
  ASSERT_GT(vld, 0);
  for (int i = 0; i < 500 && running(vld); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(running(vld));
  if (running(vld))
    kill(vld, SIGKILL);
}

} // namespace
