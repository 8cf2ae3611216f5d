// The memory usage report of --map: per region in name order, the units
// of each display file name in name order, and the region's total.
#include "engine_fixture.h"

#include "globals.h"
#include "linkscript.h"
#include "overlayinfosection.h"
#include "overlayinfosegment.h"
#include "usage_report.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace engine_test;

namespace {

// What write_usage_report writes for `regions`.
std::string report_of(const RegionMap &regions) {
  char *buffer = nullptr;
  size_t length = 0;
  FILE *out = open_memstream(&buffer, &length);
  EXPECT_NE(out, nullptr);
  if (!out)
    return "";
  write_usage_report(regions, out);
  fclose(out);
  std::string text(buffer, length);
  free(buffer);
  return text;
}

// One section placed first fit in the region of the given name.
struct Placement {
  const char *region;
  const char *file;      // the object, or the archive member
  const char *real_file; // the file read: the archive, or "" for the object itself
  const char *section;
  uint32_t size;
};

// Regions: CODE and DATA, CODE_LOW (a subregion of CODE), EMPTY (nothing
// placed in it).
RegionMap make_model() {
  RegionMap regions;
  regions["CODE"] = make_region("CODE", 0x80000000, 0x80000FFF, CodeRegion);
  regions["DATA"] = make_region("DATA", 0, 0xFFF);
  regions["EMPTY"] = make_region("EMPTY", 0x1000, 0x1FFF);
  regions["CODE_LOW"] = make_subregion(regions["CODE"], "CODE_LOW", 0x80000000, 0x800000FF);
  return regions;
}

TEST(UsageReport, FilesPerRegionInNameOrder) {
  struct Case {
    const char *what;
    std::vector<Placement> placements;
    const char *expected;
  };
  const Case cases[] = {
      {"the example of the manual: archive members under the archive's name",
       {{"CODE", "main.o", "", "text", 0x20},
        {"CODE", "util.o", "", "text", 0x10},
        {"CODE", "sin.o", "lib.a", "text", 0x30},
        {"DATA", "main.o", "", "data", 8}},
       "Region CODE:\n"
       "  lib.a(sin.o)    48\n"
       "  main.o          32\n"
       "  util.o          16\n"
       "  TOTAL:          96\n"
       "\n"
       "Region DATA:\n"
       "  main.o          8\n"
       "  TOTAL:          8\n"
       "\n"},
      {"two sections of one file add up; one file in two regions shows under each",
       {{"DATA", "a.o", "", "x", 3},
        {"DATA", "a.o", "", "y", 4},
        {"CODE", "a.o", "", "text", 1}},
       "Region CODE:\n"
       "  a.o             1\n"
       "  TOTAL:          1\n"
       "\n"
       "Region DATA:\n"
       "  a.o             7\n"
       "  TOTAL:          7\n"
       "\n"},
      {"a subregion's sections count in its parent; the subregion has no header",
       {{"CODE_LOW", "boot.o", "", "text", 0x10}, {"CODE", "main.o", "", "text", 2}},
       "Region CODE:\n"
       "  boot.o          16\n"
       "  main.o          2\n"
       "  TOTAL:          18\n"
       "\n"},
      {"a name longer than the column is printed whole, then one blank",
       {{"DATA", "a_rather_long_name.o", "", "d", 5},
        {"DATA", "m.o", "/libs/libmath.a", "d", 6},
        {"DATA", "exactly15chars_", "", "d", 7}},
       "Region DATA:\n"
       "  /libs/libmath.a(m.o) 6\n"
       "  a_rather_long_name.o 5\n"
       "  exactly15chars_ 7\n"
       "  TOTAL:          18\n"
       "\n"},
      {"nothing placed anywhere prints nothing", {}, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RegionMap regions = make_model();
    for (const Placement &p : c.placements) {
      InputSectionPointer s = make_section(p.section, p.size, 0, data_flags, p.file,
                                           *p.real_file ? p.real_file : p.file);
      ASSERT_TRUE(regions.at(p.region)->pack(SectionPointer(s.get())));
    }
    EXPECT_EQ(report_of(regions), c.expected);
  }
}

TEST(UsageReport, OverlayInfoSectionAndOverlaysAsRegions) {
  const int saved_octets = octets_per_data_address;
  octets_per_data_address = 4;
  RegionMap regions;
  RegionPointer ram = make_region("RAM", 0, 0xFF);
  RegionPointer window = make_region("WIN", 0x100, 0x1FF);
  regions["RAM"] = ram;
  regions["WIN"] = window;
  regions["A_OV"] = cleared_after_test(RegionPointer(window->new_overlay("A_OV", 16).get()));
  regions["Z_OV"] = cleared_after_test(RegionPointer(window->new_overlay("Z_OV", 16).get()));
  OverlayInfoSegmentPointer seg(
      new OverlayInfoSegment("(overlay info)", 1, OptionList{}, RegionList{ram}));
  OverlayInfoSectionPointer info = seg->make_section(regions);
  ASSERT_TRUE(ram->pack(SectionPointer(info.get())));
  ASSERT_TRUE(ram->pack(SectionPointer(make_section("d", 3, 0, data_flags, "x.o").get())));
  ASSERT_TRUE(
      regions["Z_OV"]->pack(SectionPointer(make_section("d", 9, 0, data_flags, "ov.o").get())));
  octets_per_data_address = saved_octets;

  EXPECT_EQ(report_of(regions), "Region RAM:\n"
                                "  <no-object>     8\n"
                                "  x.o             3\n"
                                "  TOTAL:          11\n"
                                "\n"
                                "Region Z_OV:\n"
                                "  ov.o            9\n"
                                "  TOTAL:          9\n"
                                "\n");
}

TEST(UsageReport, WarningAfterRelaxationOnly) {
  LinkScript linkscript;
  linkscript.regions["DATA"] = make_region("DATA", 0, 0xFF);
  ASSERT_TRUE(linkscript.regions["DATA"]->pack(SectionPointer(make_section("d", 2).get())));
  const char report[] = "Region DATA:\n"
                        "  a.o             2\n"
                        "  TOTAL:          2\n"
                        "\n";
  struct Case {
    bool relax;
    const char *warning;
  };
  const Case cases[] = {
      {false, ""},
      {true, "Warning: usage information uses pre-relaxation sizes.\n"
             "Final sizes for code sections will be smaller than reported.\n\n\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.relax);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    print_usage_report(linkscript, c.relax);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), report);
  }
}

} // namespace
