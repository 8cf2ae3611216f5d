// The checked writes every output goes through: a write error is one,
// whether it shows on a write, the flush or the close; a failed regular
// file is removed, a device never. (The same-file predicate is tested as
// the driver's compare_paths.)

#include "checked_write.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class FileIo : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "fileio_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string at(const std::string &name) const { return dir + "/" + name; }
  std::string dir;
};

bool is_char_device(const char *path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISCHR(st.st_mode);
}

TEST_F(FileIo, AFullDeviceFailsTheCloseAndStays) {
  FILE *f = fopen("/dev/full", "w");
  ASSERT_NE(f, nullptr);
  fputs("text that the buffer holds until the flush", f);
  EXPECT_EQ(fileio::close_checked(f), ENOSPC);

  bool opened = false;
  EXPECT_EQ(fileio::write_file("/dev/full", "rule\n", opened), ENOSPC);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(is_char_device("/dev/full"));
  fileio::remove_failed_output("/dev/full");
  EXPECT_TRUE(is_char_device("/dev/full"));
}

TEST_F(FileIo, WritesAWholeFileOrSaysWhyNot) {
  bool opened = false;
  EXPECT_EQ(fileio::write_file(at("out.txt"), "hello\n", opened), 0);
  EXPECT_TRUE(opened);
  std::ifstream in(at("out.txt"));
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "hello");

  EXPECT_EQ(fileio::write_file(at("no/such/dir/x"), "x", opened), ENOENT);
  EXPECT_FALSE(opened);

  fileio::remove_failed_output(at("out.txt"));
  EXPECT_FALSE(fs::exists(at("out.txt")));
}

} // namespace
