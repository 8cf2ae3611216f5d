#include "linkscript_requirements.h"
#include "section_assignment.h"

#include "engine_fixture.h"

#include <string>
#include <vector>

using namespace engine_test;

namespace {

using Words = std::vector<std::string>;

struct KeepCase {
  const char *name;
  std::vector<std::pair<const char *, bool>> segments; // name, Keep option
  bool seen_whole_archive;
  Words ld_args;
  Words expected;
};

class KeepWholeArchives : public ::testing::TestWithParam<KeepCase> {};

TEST_P(KeepWholeArchives, PutsTheOptionFirstOnce) {
  const KeepCase &c = GetParam();
  SegmentMap segments;
  for (const auto &[name, keep] : c.segments)
    segments[name] = make_segment(name, 1, {}, keep ? OptionList{Keep} : OptionList{});
  Words ld_args = c.ld_args;
  keep_whole_archives(segments, c.seen_whole_archive, ld_args);
  EXPECT_EQ(c.expected, ld_args);
}

INSTANTIATE_TEST_SUITE_P(
    Segments, KeepWholeArchives,
    ::testing::Values(
        KeepCase{"NoKeep", {{"text", false}, {"vars", false}}, false, {"a.o", "b.a"},
                 {"a.o", "b.a"}},
        KeepCase{"OneKeep", {{"text", false}, {"vars", true}}, false, {"a.o", "b.a"},
                 {"--whole-archive", "a.o", "b.a"}},
        KeepCase{"TwoKeepOnce", {{"a", true}, {"b", true}}, false, {"a.o"},
                 {"--whole-archive", "a.o"}},
        KeepCase{"NoWords", {{"text", true}}, false, {}, {"--whole-archive"}},
        KeepCase{"AlreadyOnTheCommandLine", {{"text", true}}, true,
                 {"a.o", "--whole-archive", "b.a"}, {"a.o", "--whole-archive", "b.a"}},
        KeepCase{"NoSegments", {}, false, {"a.o"}, {"a.o"}}),
    [](const auto &info) { return info.param.name; });

TEST(MatchSectionsToSegments, UnmatchedAreReportedByNameBeforeTheLastQuestionMarkAndDropped) {
  SegmentMap segments;
  segments["text"] = make_segment("text", 1, {});
  InputSectionList sections = {make_section("text?main", 4), make_section("other?a?b", 4),
                               make_section("plain", 4), make_section("TEXT?x", 4),
                               make_section("?", 4), make_section("text", 4)};
  Diagnostics diagnostics;
  match_sections_to_segments(segments, sections);
  EXPECT_EQ("Error: Couldn't find matching segment for section 'other?a' - check linkscript\n"
            "Error: Couldn't find matching segment for section 'plain' - check linkscript\n"
            "Error: Couldn't find matching segment for section '' - check linkscript\n",
            diagnostics.text());
  EXPECT_EQ(3, diagnostics.errors());
  Words left;
  for (const InputSectionPointer &s : sections) {
    left.push_back(s->get_name());
    EXPECT_TRUE(s->get_segment()) << s->get_name();
  }
  EXPECT_EQ((Words{"text?main", "TEXT?x", "text"}), left);
  error_count -= diagnostics.errors();
}

struct Piece {
  const char *file;
  const char *name;
  uint32_t size;
};

struct CoalesceCase {
  const char *name;
  std::vector<Piece> before; // already in file-and-name order
  std::vector<Piece> after;  // file shown is the display name
};

class Coalesce : public ::testing::TestWithParam<CoalesceCase> {};

TEST_P(Coalesce, MergesNeighboursTheScriptCannotTellApart) {
  const CoalesceCase &c = GetParam();
  InputSectionList sections;
  for (const Piece &p : c.before)
    sections.push_back(make_section(p.name, p.size, 0, data_flags, p.file));
  coalesce_indistinguishable_sections(sections);
  std::vector<std::string> got, expected;
  for (const InputSectionPointer &s : sections)
    got.push_back(s->get_filename_for_display() + "(" + s->get_name() + ") " +
                  std::to_string(s->get_size()));
  for (const Piece &p : c.after)
    expected.push_back(std::string(p.file) + "(" + p.name + ") " + std::to_string(p.size));
  EXPECT_EQ(expected, got);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, Coalesce,
    ::testing::Values(
        CoalesceCase{"Empty", {}, {}},
        CoalesceCase{"Single", {{"a.o", "text", 4}}, {{"a.o", "text", 4}}},
        CoalesceCase{"SameFileSameName", {{"a.o", "text", 4}, {"a.o", "text", 8}},
                     {{"a.o", "text", 12}}},
        CoalesceCase{"RunOfThree", {{"m.o", "t", 1}, {"m.o", "t", 2}, {"m.o", "t", 4}},
                     {{"m.o", "t", 7}}},
        // The shorter file name is a prefix of the longer: the pattern of
        // the shorter matches both. The merged one shows "?" for its files.
        CoalesceCase{"PrefixFileName", {{"m.o", "t", 1}, {"m.obj.o", "t", 2}},
                     {{"?(m.o)", "t", 3}}},
        CoalesceCase{"OtherNames", {{"a.o", "text", 4}, {"a.o", "vars", 4}, {"b.o", "vars", 4}},
                     {{"a.o", "text", 4}, {"a.o", "vars", 4}, {"b.o", "vars", 4}}},
        // Only neighbours are compared: the list is sorted beforehand.
        CoalesceCase{"NotNeighbours", {{"a.o", "t", 1}, {"b.o", "t", 2}, {"a.o", "t", 4}},
                     {{"a.o", "t", 1}, {"b.o", "t", 2}, {"a.o", "t", 4}}},
        // After a merge the merged section is compared with the next one.
        CoalesceCase{"MergeThenNew", {{"a.o", "t", 1}, {"a.o", "t", 2}, {"a.o", "u", 4},
                                      {"a.o", "u", 8}},
                     {{"a.o", "t", 3}, {"a.o", "u", 12}}}),
    [](const auto &info) { return info.param.name; });

struct OverlayCase {
  const char *name;
  int overlays;
  int errors;
};

class CheckForOverlays : public ::testing::TestWithParam<OverlayCase> {};

TEST_P(CheckForOverlays, ReportedOnceWhenAnyIsDeclared) {
  const OverlayCase &c = GetParam();
  RegionMap regions;
  RegionPointer flash = make_region("FLASH", 0, 0xFFFF);
  regions["FLASH"] = flash;
  regions["RAM"] = make_region("RAM", 0x10000, 0x1FFFF);
  for (int i = 0; i < c.overlays; ++i) {
    std::string name = "OV" + std::to_string(i);
    regions[name] = cleared_after_test(flash->new_overlay(name, 16));
  }
  Diagnostics diagnostics;
  check_for_overlays(regions);
  std::string expected;
  for (int i = 0; i < c.errors; ++i)
    expected += "Error: Overlays have been declared, but there is no overlay info segment.\n";
  EXPECT_EQ(expected, diagnostics.text());
  EXPECT_EQ(c.errors, diagnostics.errors());
  error_count -= diagnostics.errors();
}

INSTANTIATE_TEST_SUITE_P(Regions, CheckForOverlays,
                         ::testing::Values(OverlayCase{"None", 0, 0}, OverlayCase{"One", 1, 1},
                                           OverlayCase{"Three", 3, 1}),
                         [](const auto &info) { return info.param.name; });

} // namespace

// The sort gives the order of a stable sort of the list by file and name:
// equal keys (the same names from separate objects of one name, or twice
// in one object) keep their list order, and objects sharing one record of
// names sort by file name like any other.
TEST(SortByFileAndName, AgreesWithAStableSortOfTheList) {
  const ObjectNamesPointer shared(new ObjectNames("b.o", "lib.a"));
  const SectionRecord text{"t", InputSection::code_flag, 4, 0, 1};
  const SectionRecord data{"d", 0, 4, 0, 1};
  InputSectionList sections = {
      make_section("b", 1, 0, 0, "b.o"),          make_section("a", 1, 0, 0, "b.o"),
      make_section("z", 1, 0, 0, "a.o"),          InputSectionPointer(new InputSection(shared, text)),
      make_section("t", 1, 0, 0, "b.o"),          make_section("a", 1, 0, 0, "a.oo"),
      make_section("ab", 1, 0, 0, "a.o"),         InputSectionPointer(new InputSection(shared, data)),
      make_section("t", 1, 0, 0, "b.o", "lib.a"), make_section("", 1, 0, 0, ""),
      make_section("z", 1, 0, 0, "a.o"),          InputSectionPointer(new InputSection(shared, text)),
  };
  InputSectionList expected = sections;
  expected.sort(InputSection::FileAndNameLessThan());
  sort_by_file_and_name(sections);
  ASSERT_EQ(sections.size(), expected.size());
  auto it = expected.begin();
  for (const InputSectionPointer &s : sections) {
    EXPECT_EQ(s.get(), it->get()) << s->get_filename() << ":" << s->get_name();
    ++it;
  }
}
