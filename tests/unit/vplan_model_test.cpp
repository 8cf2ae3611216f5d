// vplan's reading of the model (largest holes and what lies beside them)
// and its changes to it (a grown region rebuilt with everything built on
// it, the directives that make the same change in a link script).
#include "engine_fixture.h"
#include "linkscript.h"
#include "model_edit.h"
#include "model_view.h"
#include "overlayinfosegment.h"

using namespace engine_test;

namespace {

void place(const RegionPointer &r, const SectionPointer &s) { ASSERT_TRUE(r->pack(s)); }

// Each row: sections (size, alignment) packed in order into DATA
// [0x100, 0x1ff], then the largest hole for one alignment.
TEST(VplanLargestHole, AtEachAlignment) {
  struct Case {
    const char *what;
    std::vector<std::pair<uint32_t, uint32_t>> placed;
    uint32_t alignment;
    bool exists;
    uint64_t start, size;
    const char *before, *after; // "" for a region end
  };
  const Case cases[] = {
      {"empty region", {}, 0, true, 0x100, 0x100, "", ""},
      {"tail after one section", {{0x10, 0}}, 0, true, 0x110, 0xf0, "s0", ""},
      {"alignment cuts into the tail", {{0x11, 0}}, 4, true, 0x120, 0xe0, "s0", ""},
      {"full region", {{0x100, 0}}, 0, false, 0, 0, "", ""},
      {"exactly the last unit", {{0xff, 0}}, 0, true, 0x1ff, 1, "s0", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RegionPointer r = make_region("DM", 0x100, 0x1ff);
    for (size_t i = 0; i < c.placed.size(); ++i)
      place(r, SectionPointer(make_section("s" + std::to_string(i), c.placed[i].first,
                                           c.placed[i].second)));
    vplan::Hole h = vplan::largest_hole(*r, c.alignment, {});
    EXPECT_EQ(h.exists, c.exists);
    if (!c.exists)
      continue;
    EXPECT_EQ(h.start, c.start);
    EXPECT_EQ(h.size, c.size);
    EXPECT_EQ(h.has_before ? h.before.name : "", c.before);
    EXPECT_EQ(h.has_after ? h.after.name : "", c.after);
  }
}

// A hole between two sections names both; the sections to leave out
// count as free; a subregion's hole is the parent's placements within its
// bounds; code addresses are shown without the code bit.
TEST(VplanLargestHole, NeighboursSkipsAndSubregions) {
  RegionPointer pm = make_region("PM", 0, 0xff, CodeRegion);
  RegionPointer low = make_subregion(pm, "LOW", 0, 0x3f);
  SectionPointer a(make_code("a", 0x10)), b(make_code("b", 0x20)), c(make_code("c", 0xb0));
  uint32_t at = 0;
  ASSERT_TRUE(pm->pack_in(a, 0x80000000, 0x800000ff, at));
  ASSERT_TRUE(pm->pack_in(b, 0x80000030, 0x800000ff, at)); // hole 0x10-0x2f
  ASSERT_TRUE(pm->pack_in(c, 0x80000050, 0x800000ff, at)); // hole 0x40-0x4f, then full

  vplan::Hole h = vplan::largest_hole(*pm, 0, {});
  ASSERT_TRUE(h.exists);
  EXPECT_EQ(h.start, 0x10u);
  EXPECT_EQ(h.size, 0x20u);
  EXPECT_EQ(h.before.name, "a");
  EXPECT_EQ(h.after.name, "b");
  EXPECT_EQ(h.after.start, 0x30u);

  vplan::Hole skipped = vplan::largest_hole(*pm, 0, {b.get()});
  EXPECT_EQ(skipped.start, 0x10u);
  EXPECT_EQ(skipped.size, 0x40u); // a's end to c's start
  EXPECT_EQ(skipped.after.name, "c");

  vplan::Hole sub = vplan::largest_hole(*low, 3, {});
  EXPECT_EQ(sub.start, 0x10u);
  EXPECT_EQ(sub.size, 0x20u);
  EXPECT_EQ(vplan::units_used(*low, {}), 0x20u); // a, and b's first 0x10 units
  EXPECT_EQ(vplan::units_used(*pm, {c.get()}), 0x30u);
}

TEST(VplanOverrun, OverPackedCodePastTheEnd) {
  RegionPointer pm = make_region("PM", 0, 0xf, CodeRegion);
  SectionPointer big(make_code("big", 0x18));
  ASSERT_TRUE(pm->really_pack(big));
  EXPECT_EQ(vplan::overrun(*pm), 8u);
  EXPECT_EQ(vplan::units_used(*pm, {}), 0x10u);
}

// A link script as the parser leaves it: a code region with a subregion,
// an overlay window with two overlays, a data region, segments on them.
struct Model {
  LinkScript ls;
  Model() {
    ls.chip_name = "vel400";
    RegionPointer pm = make_region("PM", 0, 0xfff, CodeRegion);
    ls.regions["PM"] = pm;
    ls.regions["FAST"] = make_subregion(pm, "FAST", 0, 0x3ff);
    RegionPointer win = make_region("WIN", 0x1000, 0x13ff, CodeRegion);
    ls.regions["WIN"] = win;
    ls.regions["OV_A"] = cleared_after_test(RegionPointer(win->new_overlay("OV_A", 32).get()));
    ls.regions["OV_B"] = cleared_after_test(RegionPointer(win->new_overlay("OV_B", 32).get()));
    ls.regions["DM"] = make_region("DM", 0, 0x7ff);
    ls.segments["text"] = make_segment("text", 20, {ls.regions["FAST"], ls.regions["PM"]});
    ls.segments["ovl"] = make_segment("ovl", 30, {ls.regions["OV_B"]});
    ls.segments["tables"] =
        make_segment("tables", 40, {ls.regions["DM"]}, {Balanced, Keep});
    ls.overlayInfoSegment = OverlayInfoSegmentPointer(
        new OverlayInfoSegment("(overlay info)", 35, {}, {ls.regions["DM"]}));
  }
  ~Model() {
    for (auto &[name, r] : ls.regions)
      cleared_after_test(r);
  }
  const Region &region(const std::string &name) { return *ls.regions.at(name); }
};

vplan::Change grow(const std::string &region, uint64_t units) {
  vplan::Change c;
  c.kind = vplan::Change::Grow;
  c.region = region;
  c.units = units;
  return c;
}

TEST(VplanModelEdit, GrownRegionCarriesItsSubregionsOverlaysAndSegments) {
  Model m;
  ASSERT_TRUE(vplan::apply_change(m.ls, grow("PM", 0x100)));
  EXPECT_EQ(m.region("PM").get_end(), 0x800010ffu);
  const auto &fast = dynamic_cast<const SubRegion &>(m.region("FAST"));
  EXPECT_EQ(fast.get_master().get(), &m.region("PM"));
  EXPECT_EQ(fast.get_end(), 0x800003ffu);
  const RegionList &text = m.ls.segments["text"]->get_regions();
  EXPECT_EQ(text[0].get(), &m.region("FAST"));
  EXPECT_EQ(text[1].get(), &m.region("PM"));
  EXPECT_EQ(m.ls.segments["text"]->get_priority(), 20u);

  // An overlay grows its window, and every overlay with it, numbers kept.
  EXPECT_EQ(vplan::growth_target(m.ls, "OV_B"), "WIN");
  ASSERT_TRUE(vplan::apply_change(m.ls, grow("WIN", 0x10)));
  EXPECT_EQ(m.region("OV_A").get_start(), 0x81001000u);
  EXPECT_EQ(m.region("OV_A").get_end(), 0x8100140fu);
  EXPECT_EQ(m.region("OV_B").get_end(), 0x8200140fu);
  EXPECT_EQ(m.ls.segments["ovl"]->get_regions()[0].get(), &m.region("OV_B"));
  EXPECT_EQ(vplan::parent_name(m.ls.regions, m.region("OV_B")), "WIN");
}

TEST(VplanModelEdit, SegmentChangesKeepOptionsAndKind) {
  Model m;
  vplan::Change add;
  add.kind = vplan::Change::AddRegion;
  add.segment = "(overlay info)";
  add.region = "PM";
  ASSERT_TRUE(vplan::apply_change(m.ls, add));
  ASSERT_EQ(m.ls.overlayInfoSegment->get_regions().size(), 2u);
  EXPECT_FALSE(m.ls.overlayInfoSegment->matches("a.o", "(overlay info)"));

  vplan::Change prio;
  prio.kind = vplan::Change::Priority;
  prio.segment = "tables";
  prio.priority = 7;
  ASSERT_TRUE(vplan::apply_change(m.ls, prio));
  EXPECT_EQ(m.ls.segments["tables"]->get_priority(), 7u);
  EXPECT_TRUE(m.ls.segments["tables"]->balanced());
  EXPECT_TRUE(m.ls.segments["tables"]->keep());

  vplan::Change unknown = prio;
  unknown.segment = "nosuch";
  EXPECT_FALSE(vplan::apply_change(m.ls, unknown));
}

// The directives each change writes, as the language spells them: a
// code region without its code bit, a subregion past its parent growing
// the parent first, the segment with its options and regions.
TEST(VplanModelEdit, Directives) {
  Model m;
  struct Case {
    vplan::Change change;
    std::vector<std::string> want;
  };
  vplan::Change add;
  add.kind = vplan::Change::AddRegion;
  add.segment = "tables";
  add.region = "PM";
  vplan::Change info = add;
  info.segment = "(overlay info)";
  vplan::Change prio;
  prio.kind = vplan::Change::Priority;
  prio.segment = "text";
  prio.priority = 19;
  const Case cases[] = {
      {grow("PM", 0x38), {"REGION PM 0x0000 0x1037 CODE;"}},
      {grow("DM", 1), {"REGION DM 0x0000 0x0800 DATA;"}},
      {grow("FAST", 0x10), {"SUBREGION FAST 0x0000 0x040f PM;"}},
      {grow("FAST", 0xc10), {"REGION PM 0x0000 0x100f CODE;", "SUBREGION FAST 0x0000 0x100f PM;"}},
      {add, {"SEGMENT tables BALANCED, KEEP 40 DM, PM;"}},
      {info, {"SEGMENT (OVERLAY INFO) 35 DM, PM;"}},
      {prio, {"SEGMENT text 19 FAST, PM;"}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(vplan::change_directives(m.ls, c.change), c.want);
}

TEST(VplanModelEdit, GrowthStaysBelowTheOverlayNumbers) {
  Model m;
  // Without a chip looked up, only the code region's limit: 0x00ffffff.
  EXPECT_EQ(vplan::max_growth(m.ls, "PM"), 0x00ffffffu - 0xfffu);
  EXPECT_FALSE(vplan::apply_change(m.ls, grow("PM", 0x01000000)));
  EXPECT_EQ(vplan::max_growth(m.ls, "DM"), 0xffffffffu - 0x7ffu);
}

} // namespace
