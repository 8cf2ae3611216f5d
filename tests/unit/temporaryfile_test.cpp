#include "temporaryfile.h"

#include "cleanup.h"
#include "scratch_dir.h"
#include "warn.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string read_file(const std::string &path) {
  std::string text;
  if (FILE *f = fopen(path.c_str(), "r")) {
    int c;
    while ((c = fgetc(f)) != EOF)
      text.push_back(static_cast<char>(c));
    fclose(f);
  }
  return text;
}

// A fresh directory per test, removed with whatever is left in it.
class TemporaryFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.ok()) << scratch.error();
    errors_before = error_count;
  }
  int entries() {
    int n = 0;
    if (DIR *d = opendir(dir.c_str())) {
      while (dirent *e = readdir(d))
        if (e->d_name[0] != '.')
          ++n;
      closedir(d);
    }
    return n;
  }
  unit_test::ScratchDir scratch{"temporaryfile_test"};
  const std::string &dir = scratch.str();
  int errors_before = 0;
};

struct NameCase {
  const char *name;
  const char *prefix;
  const char *suffix;
  const char *dir_suffix; // appended to the test directory
  const char *pattern;    // what follows the directory
};

class Names : public TemporaryFileTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(Names, FollowPrefixRandomSuffix) {
  const NameCase &c = GetParam();
  std::string where = dir + c.dir_suffix;
  {
    TemporaryFile file(c.prefix, c.suffix, false, where.c_str());
    ASSERT_NE(nullptr, file.get_file());
    EXPECT_TRUE(std::regex_match(file.get_path(), std::regex(std::regex_replace(dir, std::regex("[.]"), "\\.") + c.pattern)))
        << file.get_path();
    EXPECT_TRUE(exists(file.get_path()));
    EXPECT_EQ(1, entries());
  }
  EXPECT_EQ(0, entries());
  EXPECT_EQ(errors_before, error_count);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, Names,
    ::testing::Values(NameCase{"Plain", "prelink", "ld", "", "/prelink\\.[A-Za-z0-9]{6}\\.ld"},
                      NameCase{"DirWithSlash", "vld", "stdout", "/", "/vld\\.[A-Za-z0-9]{6}\\.stdout"},
                      NameCase{"DottedSuffix", "relax", "elf", "", "/relax\\.[A-Za-z0-9]{6}\\.elf"}),
    [](const auto &info) { return info.param.name; });

TEST_F(TemporaryFileTest, TwoFilesOfOnePatternDiffer) {
  TemporaryFile a("link", "ld", false, dir.c_str());
  TemporaryFile b("link", "ld", false, dir.c_str());
  EXPECT_NE(a.get_path(), b.get_path());
  EXPECT_EQ(2, entries());
}

TEST_F(TemporaryFileTest, WritesCloseAndReopen) {
  TemporaryFile file("link", "ld", false, dir.c_str());
  ASSERT_NE(nullptr, file.get_file());
  fputs("MEMORY\n", file.get_file());
  EXPECT_EQ(0, file.close());
  EXPECT_EQ(nullptr, file.get_file());
  EXPECT_EQ(0, file.close()); // nothing open: 0
  EXPECT_EQ("MEMORY\n", read_file(file.get_path()));
  ASSERT_TRUE(file.reopen("rb"));
  EXPECT_EQ('M', fgetc(file.get_file()));
  // Reopening for writing truncates, as fopen does.
  ASSERT_TRUE(file.reopen("w"));
  file.close();
  EXPECT_EQ("", read_file(file.get_path()));
}

TEST_F(TemporaryFileTest, KeptFileSurvivesAndIsNotRegistered) {
  std::string path;
  int registered = registered_temporary_count();
  {
    TemporaryFile file("prelink", "elf", true, dir.c_str());
    path = file.get_path();
    EXPECT_EQ(registered, registered_temporary_count());
  }
  EXPECT_TRUE(exists(path));
}

TEST_F(TemporaryFileTest, RegisteredWhileItExists) {
  int registered = registered_temporary_count();
  {
    TemporaryFile file("link", "ld", false, dir.c_str());
    EXPECT_EQ(registered + 1, registered_temporary_count());
  }
  EXPECT_EQ(registered, registered_temporary_count());
}

TEST_F(TemporaryFileTest, EndingEarlyRemovesRegisteredFiles) {
  // What the exit handler does for files whose owners never ran their
  // destructors.
  auto *leaked = new TemporaryFile("link", "ld", false, dir.c_str());
  std::string path = leaked->get_path();
  auto *kept = new TemporaryFile("link", "elf", true, dir.c_str());
  remove_registered_temporaries();
  EXPECT_FALSE(exists(path));
  EXPECT_TRUE(exists(kept->get_path()));
  delete leaked; // removes nothing more, reports nothing
  delete kept;
  EXPECT_EQ(errors_before, error_count);
}

struct FallbackCase {
  const char *name;
  const char *dir; // relative to the test directory; null: none given
};

class Fallback : public TemporaryFileTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(Fallback, UsesSystemTemporaryDirectory) {
  std::string unusable;
  const char *dir_arg = nullptr;
  if (GetParam().dir) {
    unusable = dir + GetParam().dir;
    dir_arg = unusable.c_str();
  }
  std::string path;
  {
    TemporaryFile file("link", "ld", false, dir_arg);
    ASSERT_NE(nullptr, file.get_file());
    path = file.get_path();
    EXPECT_TRUE(exists(path));
    EXPECT_EQ(std::string::npos, path.find(dir)) << path;
  }
  EXPECT_FALSE(exists(path));
  EXPECT_EQ(errors_before, error_count);
}

INSTANTIATE_TEST_SUITE_P(Dirs, Fallback,
                         ::testing::Values(FallbackCase{"None", nullptr},
                                           FallbackCase{"Missing", "/missing"}),
                         [](const auto &info) { return info.param.name; });

TEST_F(TemporaryFileTest, FailedCreationIsReportedAndRemovesNothing) {
  // A prefix naming a directory that does not exist makes creation fail
  // inside a usable directory.
  TemporaryFile *file = nullptr;
  testing::internal::CaptureStderr();
  file = new TemporaryFile("no/such/dir/link", "ld", false, dir.c_str());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(nullptr, file->get_file());
  EXPECT_EQ(errors_before + 1, error_count);
  EXPECT_EQ("Error: Failed to create temporary file : No such file or directory\n\n", err);
  EXPECT_FALSE(file->reopen("r"));
  delete file;
  error_count = errors_before;
}

} // namespace

namespace {

// A write that fails only when the stream is flushed (as on a full disk,
// here because the descriptor under the stream was closed) is reported by
// finish(), naming the file and the reason, and the cut file goes, also
// when it was to be kept.
TEST_F(TemporaryFileTest, FailedWriteIsReportedAndTheFileRemoved) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "not kept");
    const int errors = error_count;
    TemporaryFile t("cut", "ld", keep, dir.c_str());
    ASSERT_NE(nullptr, t.get_file());
    fputs("SECTIONS\n{\n", t.get_file());
    // Captured first: the capture opens files, which could reuse the
    // descriptor closed below.
    testing::internal::CaptureStderr();
    ::close(fileno(t.get_file()));
    EXPECT_FALSE(t.finish());
    EXPECT_EQ("Error: Failed to write temporary file " + t.get_path() + ": Bad file descriptor\n",
              testing::internal::GetCapturedStderr());
    EXPECT_EQ(errors + 1, error_count);
    EXPECT_FALSE(exists(t.get_path()));
    EXPECT_EQ(nullptr, t.get_file());
  }
  EXPECT_EQ(0, entries());
  error_count = errors_before;
}

} // namespace
