// vplan's checks on small models built by hand: what a plan that stopped
// early gives them (an empty or partly filled model, no sections), and
// vlink's messages read back. The checks on real plans are tested end to
// end (tests/lit/vplan-checks).
#include "check_input.h"
#include "check_support.h"

#include "region.h"
#include "section.h"
#include "segment.h"

#include <gtest/gtest.h>

using namespace vplan;

namespace {

std::vector<std::string> kinds(const Findings &findings) {
  std::vector<std::string> out;
  for (const Finding &f : findings)
    out.push_back(f.kind);
  return out;
}

SourceLocation at(const char *file, uint32_t line) {
  SourceLocation location;
  location.file = file;
  location.line = line;
  location.parsed_line = line;
  return location;
}

TEST(VplanChecks, AnEmptyModelAndNoMessagesGiveNothing) {
  LinkScript ls;
  SectionList sections;
  std::vector<std::string> messages, scripts;
  EXPECT_TRUE(run_all_checks({ls, sections, messages, scripts, false}).empty());
  EXPECT_TRUE(run_all_checks({ls, sections, messages, scripts, true}).empty());
}

TEST(VplanChecks, SegmentsWithoutSectionsCountOnlyOnceSectionsWereAssigned) {
  LinkScript ls;
  ls.chip_name = "vel300";
  ls.chip_at = at("a.link", 1);
  ls.entry_point = "main";
  SegmentPointer segment(new Segment("prog", 1, {}, {}));
  segment->declared_at = at("a.link", 2);
  ls.segments["prog"] = segment;
  SectionList sections;
  std::vector<std::string> messages, scripts;
  EXPECT_TRUE(run_all_checks({ls, sections, messages, scripts, false}).empty());
  const Findings found = run_all_checks({ls, sections, messages, scripts, true});
  EXPECT_EQ((std::vector<std::string>{"segment-matches-no-section"}), kinds(found));
  ASSERT_EQ(1u, found.size());
  EXPECT_EQ("a.link", found[0].where.file);
  EXPECT_EQ(2, found[0].where.line);
}

TEST(VplanChecks, FindingsAreSortedByPlaceWithThoseWithoutOneLast) {
  LinkScript ls;
  ls.chip_name = "vel300";
  ls.chip_at = at("b.link", 9);
  ls.undeclared_regions.push_back({"RAM", at("b.link", 3)});
  ls.undeclared_regions.push_back({"ROM", at("a.link", 7)});
  SectionList sections;
  std::vector<std::string> scripts;
  std::vector<std::string> messages{
      "Error: Couldn't find matching segment for section 'heap' - check linkscript"};
  const Findings found = run_all_checks({ls, sections, messages, scripts, false});
  std::vector<std::string> places;
  for (const Finding &f : found)
    places.push_back(f.where.file + ":" + std::to_string(f.where.line) + " " + f.kind);
  EXPECT_EQ((std::vector<std::string>{"a.link:7 undeclared-region", "b.link:3 undeclared-region",
                                      "b.link:9 no-start", ":0 undeclared-segment"}),
            places);
}

TEST(VplanChecks, UnmatchedSectionNamesAreReadFromVlinksMessagesOnceEach) {
  const std::vector<std::string> messages{
      "Error: Couldn't find matching segment for section 'code' - check linkscript",
      "Couldn't find matching segment for section '.text' - check linkscript",
      "Error: Couldn't find matching segment for section 'code' - check linkscript",
      "Error: Couldn't find matching segment for section 'it's' - check linkscript",
      "Error: Region 'X' has not been declared.",
      "Error: Couldn't find matching segment for section 'cut",
  };
  EXPECT_EQ((std::vector<std::string>{"code", ".text", "it's"}),
            unmatched_section_names(messages));
  EXPECT_EQ("code", segment_part("code?x?y"));
  EXPECT_EQ("", segment_part("?x"));
}

} // namespace
