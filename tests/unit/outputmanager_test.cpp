#include "outputmanager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A manager of its own per test; the program uses Instance().
struct FreshManager : OutputManager {};

std::string read_stream(FILE *f) {
  std::string text;
  rewind(f);
  int c;
  while ((c = fgetc(f)) != EOF)
    text.push_back(static_cast<char>(c));
  return text;
}

// Capture files of one test, removed afterwards.
class CaptureFiles : public ::testing::Test {
protected:
  std::string write(const std::string &text) {
    char name[] = "/tmp/om_test.XXXXXX";
    int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(static_cast<ssize_t>(text.size()), ::write(fd, text.data(), text.size()));
    ::close(fd);
    files.emplace_back(name);
    return name;
  }
  void TearDown() override {
    for (const std::string &f : files)
      unlink(f.c_str());
  }
  // Records runs (index, stdout text, stderr text) and dumps once.
  struct Run {
    size_t index;
    const char *out;
    const char *err;
  };
  void dump(OutputManager &manager, std::string &out, std::string &err) {
    FILE *o = tmpfile();
    FILE *e = tmpfile();
    manager.dump_vld_msgs(o, e);
    out = read_stream(o);
    err = read_stream(e);
    fclose(o);
    fclose(e);
  }
  std::vector<std::string> files;
};

struct SplitCase {
  const char *name;
  std::string text;
  std::vector<std::string> lines;
};

class SplitLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, SplitsAtNewlinesOnly) {
  std::istringstream in(GetParam().text);
  std::vector<std::string> lines = {"before"};
  split_lines(in, lines);
  std::vector<std::string> expected = {"before"};
  expected.insert(expected.end(), GetParam().lines.begin(), GetParam().lines.end());
  EXPECT_EQ(expected, lines);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SplitLines,
    ::testing::Values(
        SplitCase{"Empty", "", {}},
        SplitCase{"OneTerminated", "a\n", {"a"}},
        SplitCase{"Unterminated", "a\nb", {"a", "b"}},
        SplitCase{"EmptyLineInside", "a\n\nb", {"a", "", "b"}},
        SplitCase{"OnlyNewlines", "\n\n", {"", ""}},
        SplitCase{"CarriageReturnKept", "a\r\nb\r", {"a\r", "b\r"}},
        SplitCase{"BytesKept", std::string("x\0y\t\xff\n", 6), {std::string("x\0y\t\xff", 5)}}),
    [](const auto &info) { return info.param.name; });

struct DumpCase {
  const char *name;
  std::vector<std::vector<const char *>> runs; // index, stdout, stderr
  const char *out;
  const char *err;
};

class Dump : public CaptureFiles, public ::testing::WithParamInterface<DumpCase> {};

TEST_P(Dump, EachDistinctLineOncePerStreamInRunOrder) {
  FreshManager manager;
  for (const auto &run : GetParam().runs)
    manager.process_vld_msgs(std::stoul(run[0]), write(run[1]), write(run[2]));
  std::string out, err;
  dump(manager, out, err);
  EXPECT_EQ(GetParam().out, out);
  EXPECT_EQ(GetParam().err, err);
}

INSTANTIATE_TEST_SUITE_P(
    Records, Dump,
    ::testing::Values(
        DumpCase{"SameWarningThreeRuns",
                 {{"0", "", "vld: warning: w\n"},
                  {"1", "", "vld: warning: w\n"},
                  {"2", "", "vld: warning: w\n"}},
                 "",
                 "vld: warning: w\n"},
        DumpCase{"FirstPlaceWins",
                 {{"0", "a\nb\n", ""}, {"1", "c\n", ""}, {"2", "d\nb\ne\n", ""}},
                 "a\nb\nc\nd\ne\n",
                 ""},
        DumpCase{"StreamsSeparate", {{"0", "same\n", "same\n"}}, "same\n", "same\n"},
        DumpCase{"EmptyLineOncePerStream",
                 {{"0", "a\n\nb", "x\n\ny\n"}, {"1", "\nc\n", "\n"}},
                 "a\n\nb\nc\n",
                 "x\n\ny\n"},
        DumpCase{"MissingRunPrintsNothing",
                 {{"2", "two\n", "e2\n"}, {"0", "zero\n", "e0\n"}},
                 "zero\ntwo\n",
                 "e0\ne2\n"},
        DumpCase{"RecordingAgainReplaces",
                 {{"0", "old\n", "old\n"}, {"0", "new\n", ""}},
                 "new\n",
                 ""}),
    [](const auto &info) { return info.param.name; });

TEST_F(CaptureFiles, StdoutOfARunComesBeforeItsStderrButAfterEarlierRuns) {
  // Interleaving is only visible on one stream; send both to one file.
  FreshManager manager;
  manager.process_vld_msgs(0, write("o0\n"), write("e0\n"));
  manager.process_vld_msgs(1, write("o1\n"), write("e1\n"));
  FILE *both = tmpfile();
  manager.dump_vld_msgs(both, both);
  EXPECT_EQ("o0\ne0\no1\ne1\n", read_stream(both));
  fclose(both);
}

TEST_F(CaptureFiles, MissingFilesGiveNoLines) {
  FreshManager manager;
  manager.process_vld_msgs(0, "/nonexistent/vld.out", write("e\n"));
  manager.process_vld_msgs(1, write("o\n"), "/nonexistent/vld.err");
  std::string out, err;
  dump(manager, out, err);
  EXPECT_EQ("o\n", out);
  EXPECT_EQ("e\n", err);
}

TEST_F(CaptureFiles, SecondDumpPrintsEverythingAgain) {
  FreshManager manager;
  manager.process_vld_msgs(0, write("a\na\n"), write("b\n"));
  std::string out1, err1, out2, err2;
  dump(manager, out1, err1);
  dump(manager, out2, err2);
  EXPECT_EQ("a\n", out1);
  EXPECT_EQ(out1, out2);
  EXPECT_EQ(err1, err2);
}

TEST(OutputManagerInstance, IsOneObject) {
  EXPECT_EQ(OutputManager::Instance(), OutputManager::Instance());
  EXPECT_NE(nullptr, OutputManager::Instance());
}

TEST(OutputManagerEmpty, DumpsNothing) {
  FreshManager manager;
  FILE *both = tmpfile();
  manager.dump_vld_msgs(both, both);
  EXPECT_EQ("", read_stream(both));
  fclose(both);
}

} // namespace
