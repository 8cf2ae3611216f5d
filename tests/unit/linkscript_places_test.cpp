// Where the model records each directive: the user's file and line, found
// through the preprocessor's line markers, for programs that check the
// model (vplan). vlink itself prints none of it.
#include "parser_handlers.h"
#include "process_state.h"
#include "region.h"
#include "section.h"
#include "warn.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A preprocessed text parsed into a fresh model; the messages are kept.
class Places : public ::testing::Test {
protected:
  void parse(const std::string &text) {
    char path[] = "/tmp/linkscript_places_test.XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    std::ofstream(path) << text;
    reset_process_state();
    testing::internal::CaptureStderr();
    parse_file(path, script);
    messages = testing::internal::GetCapturedStderr();
    unlink(path);
  }
  static std::string place(const SourceLocation &at) {
    return at.file + ":" + std::to_string(at.line);
  }
  void TearDown() override {
    for (auto &[name, region] : script.regions)
      region->clear();
    reset_process_state();
  }

  LinkScript script;
  std::string messages;
};

TEST_F(Places, EveryDirectiveThatMakesSomethingRecordsItsFileAndLine) {
  parse("# 1 \"app.link\"\n"
        "chip vel300;\n"
        "# 1 \"inc/mem.h\" 1\n"
        "region PROG 0 0xffff code;\n"
        "subregion LOW 0 0xff\n"
        "  PROG;\n"
        "region WIN 0x1000 0x10ff code;\n"
        "# 4 \"app.link\" 2\n"
        "overlay OV WIN 32;\n"
        "\n"
        "segment text 1\n"
        "  PROG;\n"
        "segment (overlay info) 1 PROG;\n"
        "# 20 \"dir\\\\x \\\"q\\\".link\"\n"
        "start main;\n");
  EXPECT_EQ("", messages);
  EXPECT_EQ("app.link:1", place(script.chip_at));
  EXPECT_EQ("inc/mem.h:1", place(script.regions.at("PROG")->declared_at));
  // The name's line, not the directive's last.
  EXPECT_EQ("inc/mem.h:2", place(script.regions.at("LOW")->declared_at));
  EXPECT_EQ("inc/mem.h:4", place(script.regions.at("WIN")->declared_at));
  EXPECT_EQ("app.link:4", place(script.regions.at("OV")->declared_at));
  EXPECT_EQ("app.link:6", place(script.segments.at("text")->declared_at));
  EXPECT_EQ("app.link:8", place(script.overlayInfoSegment->declared_at));
  // The marker's escapes undone.
  EXPECT_EQ("dir\\x \"q\".link:20", place(script.start_at));
  // Read order across files.
  EXPECT_LT(script.regions.at("WIN")->declared_at.parsed_line,
            script.regions.at("OV")->declared_at.parsed_line);
  EXPECT_TRUE(script.undeclared_regions.empty());
  EXPECT_TRUE(script.overrides_of_nothing.empty());
}

TEST_F(Places, UndeclaredRegionNamesAndOverridesOfNothingAreRecordedWithTheirPlaces) {
  parse("# 1 \"app.link\"\n"
        "chip vel300;\n"
        "region RAM 0 0xff data;\n"
        "segment a 1 RAM, ROM,\n"
        "  LATE;\n"
        "subregion S 0 1 NONE;\n"
        "overlay O NIX 16;\n"
        "override segment b 1 RAM;\n"
        "override segment b 2 RAM;\n"
        "segment c 1 RAM;\n"
        "override segment c 2 RAM;\n"
        "override segment (overlay info) 1 RAM;\n"
        "override segment (overlay info) 1 RAM;\n"
        "region LATE 0x100 0x1ff data;\n");
  std::vector<std::string> undeclared;
  for (const NameUse &use : script.undeclared_regions)
    undeclared.push_back(use.name + "@" + place(use.where));
  EXPECT_EQ((std::vector<std::string>{"ROM@app.link:3", "LATE@app.link:4", "NONE@app.link:5",
                                      "NIX@app.link:6"}),
            undeclared);
  std::vector<std::string> overrides;
  for (const NameUse &use : script.overrides_of_nothing)
    overrides.push_back(use.name + "@" + place(use.where));
  // Only the first OVERRIDE of each found nothing to replace.
  EXPECT_EQ((std::vector<std::string>{"b@app.link:7", "(overlay info)@app.link:11"}), overrides);
  // vlink's messages are as they always were.
  EXPECT_EQ("Error: Region 'ROM' has not been declared.\n"
            "Error: Region 'LATE' has not been declared.\n"
            "Error: Subregion 'S' refers to undefined region 'NONE'.\n"
            "Error: Region 'NIX' has not been declared.\n",
            messages);
}

TEST_F(Places, ARedefinedRegionKeepsTheFirstPlaceAndAReplacedSegmentTakesTheNewOne) {
  parse("# 1 \"app.link\"\n"
        "chip vel300;\n"
        "region RAM 0 0xff data;\n"
        "region RAM 0 0x1ff data;\n"
        "segment s 1 RAM;\n"
        "override segment s 1 RAM;\n");
  EXPECT_EQ("app.link:2", place(script.regions.at("RAM")->declared_at));
  EXPECT_EQ("app.link:5", place(script.segments.at("s")->declared_at));
}

} // namespace
