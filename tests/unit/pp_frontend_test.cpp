// The libvpp front end's records and helpers: options and their copies,
// the dependency settings, replace_ext, make quoting, internal assertions,
// and the temporary file's life and failure.

#include "libvpp.h"
#include "param_name.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct ExtCase {
  const char *name, *ext, *want;
};

class ReplaceExt : public testing::TestWithParam<ExtCase> {};

TEST_P(ReplaceExt, KeepsDirectoriesAndTheLastDot) {
  char *got = replace_ext(GetParam().name, GetParam().ext);
  EXPECT_STREQ(got, GetParam().want);
  free(got);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ReplaceExt,
    testing::Values(ExtCase{"out/prog.elf", "d", "out/prog.d"},
                    ExtCase{"out.dir/prog", "d", "out.dir/prog.d"},
                    ExtCase{"a.b.c", "d", "a.b.d"}, ExtCase{"prog", "d", "prog.d"},
                    // The first character is not examined: a hidden file gets a suffix.
                    ExtCase{".hidden", "d", ".hidden.d"}, ExtCase{"dir\\x.y", "d", "dir\\x.d"},
                    ExtCase{"d.x\\prog", "d", "d.x\\prog.d"}, ExtCase{"prog.", "d", "prog.d"},
                    ExtCase{"", "d", ".d"}),
    [](const testing::TestParamInfo<ExtCase> &info) {
      return test_names::param_name(info.index, info.param.name);
    });

TEST(MakeQuote, QuotesAsMakeReadsIt) {
  struct {
    const char *in, *out;
  } cases[] = {{"plain/file.h", "plain/file.h"}, {"a b", "a\\ b"},   {"tab\there", "tab\\\there"},
               {"$(x)", "$$(x)"},               {"x#y", "x\\#y"},   {"back\\ slash", "back\\\\\\ slash"},
               {"end\\", "end\\"}};
  for (const auto &c : cases) {
    char *q = vpp_make_quote(c.in);
    EXPECT_STREQ(q, c.out) << c.in;
    free(q);
  }
}

TEST(Options, DefaultsAndDeepCopies) {
  vpp_options *o = vpp_options_new();
  EXPECT_EQ(o->flag_line_commands, 1);
  EXPECT_STREQ(o->line_directive, "#");
  EXPECT_EQ(o->n_files, 0);
  EXPECT_EQ(o->out_file, nullptr);
  const char *files[] = {"a.link", "b.link"};
  vpp_options_set_in_files(o, 2, files);
  vpp_options_set_progname(o, "vlink");
  vpp_options_set_out_file(o, "out");
  const char *targets[] = {"t1", "t2"};
  vpp_options_set_depends_info(o, 1, "deps.d", targets, 2);
  vpp_options_set_cmi(o, vpp_cmi_append(vpp_cmi_append(vpp_cmi_new(), "p1"), "p2"));
  vpp_options *c = vpp_options_clone(o);
  vpp_options_destroy(o);
  ASSERT_EQ(c->n_files, 2);
  EXPECT_STREQ(c->in_files[1], "b.link");
  EXPECT_STREQ(c->progname, "vlink");
  EXPECT_STREQ(c->out_file, "out");
  EXPECT_STREQ(c->depends_file, "deps.d");
  EXPECT_EQ(c->num_targets, 2);
  EXPECT_STREQ(c->depends_targets[1], "t2");
  ASSERT_NE(c->cmi, nullptr);
  EXPECT_STREQ(c->cmi->finclude, "p1");
  ASSERT_NE(c->cmi->next, nullptr);
  EXPECT_STREQ(c->cmi->next->finclude, "p2");
  EXPECT_EQ(c->cmi->next->next, nullptr);
  vpp_options_destroy(c);
}

TEST(Options, DependencyTargets) {
  vpp_options *o = vpp_options_new();
  const char *many[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  vpp_options_set_depends_info(o, 1, nullptr, many, 10);
  EXPECT_EQ(o->num_targets, 8);
  EXPECT_STREQ(o->depends_targets[7], "7");
  EXPECT_EQ(o->depends_file, nullptr);
  // Old targets go; a count of 0 or less is kept as given.
  vpp_options_set_depends_info(o, 0, "x.d", many, -3);
  EXPECT_EQ(o->num_targets, -3);
  EXPECT_EQ(o->depends_targets[0], nullptr);
  EXPECT_EQ(o->flag_depends, 0);
  vpp_options_destroy(o);
}

TEST(OptionsDeathTest, ProgrammingErrorsAreCaught) {
  vpp_options *o = vpp_options_new();
  const char *none[] = {nullptr};
  EXPECT_DEATH(vpp_options_set_depends_info(o, 1, nullptr, none, 0),
               "assertion \"!flag \\|\\| num_targets > 0\" failed in pp/libvpp");
  EXPECT_DEATH(vpp_options_set_depends_info(o, 1, nullptr, none, 1),
               "assertion \"dep_targets\\[i\\] != NULL\" failed in pp/libvpp");
  EXPECT_DEATH(replace_ext(nullptr, "d"), "assertion \"filename != NULL\" failed in pp/libvpp");
  vpp_options_destroy(o);
}

std::string created_path, removed_path;

TEST(TempFile, FailedRunRemovesItsTemporaryFile) {
  namespace fs = std::filesystem;
  unit_test::ScratchDir scratch("pp_frontend_test");
  ASSERT_TRUE(scratch.ok()) << scratch.error();
  std::string bad = scratch.at("bad.link");
  std::ofstream(bad) << "#if 1\n";
  vpp_options *o = vpp_options_new();
  vpp_options_set_progname(o, "vlink");
  const char *files[] = {bad.c_str()};
  vpp_options_set_in_files(o, 1, files);
  vpp_set_temp_file_hooks([](const char *p) { created_path = p; },
                          [](const char *p) { removed_path = p; });
  char *name = nullptr;
  testing::internal::CaptureStderr();
  EXPECT_EQ(preprocess_file_to_temp(o, &name), 1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(name, nullptr);
  EXPECT_FALSE(created_path.empty());
  EXPECT_EQ(created_path, removed_path);
  EXPECT_FALSE(fs::exists(created_path));
  EXPECT_NE(created_path.find("vlink."), std::string::npos);
  EXPECT_EQ(created_path.substr(created_path.size() - 8), ".preproc");
  vpp_set_temp_file_hooks(nullptr, nullptr);
  vpp_options_destroy(o);
}

// A temporary file that cannot be made is reported to the caller, which
// decides how the run ends; the library itself goes on.
TEST(TempFile, NoTemporaryFileIsReturnedNotEnded) {
  vpp_options *o = vpp_options_new();
  // The program name is part of the file's name; a folder that does not
  // exist in it makes the file impossible to create.
  vpp_options_set_progname(o, "no-such-folder/vlink");
  const char *files[] = {"unused.link"};
  vpp_options_set_in_files(o, 1, files);
  char *name = nullptr;
  testing::internal::CaptureStderr();
  int result = preprocess_file_to_temp(o, &name);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, VPP_NO_TEMP_FILE);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(err.rfind("Failed to create temporary file : ", 0), 0u) << err;
  EXPECT_NE(err.find("no-such-folder/vlink.XXXXXX.preproc\nErr: No such file or directory\n"),
            std::string::npos)
      << err;
  vpp_options_destroy(o);
}

} // namespace
