// The checked writes every output goes through: a write error is one,
// whether it shows on a write, the flush or the close; a failed regular
// file is removed, a device never. (The same-file predicate is tested as
// the driver's compare_paths.)

#include "checked_write.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class FileIo : public testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(scratch.ok()) << scratch.error(); }
  std::string at(const std::string &name) const { return scratch.at(name); }
  unit_test::ScratchDir scratch{"fileio_test"};
  const std::string &dir = scratch.str();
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



// A text too large to hold in memory goes through a spool: it must come
// back whole, from its start, and leave no name in the temporary folder.
TEST_F(FileIo, ASpoolGivesBackItsWholeTextAndLeavesNothing) {
  const char *old_tmpdir = getenv("TMPDIR");
  std::string saved = old_tmpdir ? old_tmpdir : "";
  setenv("TMPDIR", dir.c_str(), 1);
  FILE *spool = fileio::open_spool();
  if (old_tmpdir)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
  ASSERT_NE(spool, nullptr);
  EXPECT_TRUE(fs::is_empty(dir));

  std::string text;
  for (int i = 0; i < 20000; ++i)
    text += "line " + std::to_string(i) + "\n";
  ASSERT_EQ(fwrite(text.data(), 1, text.size(), spool), text.size());

  bool opened = false;
  EXPECT_EQ(fileio::write_file_with(at("out"), opened,
                                    [&](FILE *f) { return fileio::copy_stream(spool, f); }),
            0);
  EXPECT_TRUE(opened);
  fclose(spool);
  std::ifstream in(at("out"), std::ios::binary);
  std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(back, text);
  fs::remove(at("out"));
  EXPECT_TRUE(fs::is_empty(dir));
}

} // namespace
