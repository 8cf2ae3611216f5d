#include "engine_fixture.h"

#include "architecture.h"
#include "dspinfo.h"
#include "globals.h"
#include "overlayinfosection.h"
#include "overlayinfosegment.h"
#include "pack_sections.h"
#include "process_state.h"

using namespace engine_test;

namespace {

// Sets the objects' octets per data address for one test.
class OctetsPerDataAddress {
public:
  explicit OctetsPerDataAddress(int value) : saved(octets_per_data_address) {
    octets_per_data_address = value;
  }
  ~OctetsPerDataAddress() { octets_per_data_address = saved; }

private:
  int saved;
};

OverlayInfoSegmentPointer make_info_segment(const RegionList &regions,
                                            const OptionList &options = {}) {
  return OverlayInfoSegmentPointer(new OverlayInfoSegment("(overlay info)", 1, options, regions));
}

TEST(OverlayInfoSection, SizeFromTheOverlaysOfTheWholeMap) {
  struct Case {
    int overlays_in_code, overlays_in_data, octets;
    uint32_t size;
  };
  const Case cases[] = {{2, 1, 2, 6}, {0, 0, 4, 0}, {1, 0, 4, 4}, {0, 3, 1, 3}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.overlays_in_code << "+" << c.overlays_in_data << " x "
                                    << c.octets);
    OctetsPerDataAddress octets(c.octets);
    RegionPointer ram = make_region("RAM", 0, 0xFF);
    RegionPointer code = make_region("CODE", 0, 0xFFF, CodeRegion);
    RegionPointer data = make_region("DATA", 0x1000, 0x1FFF);
    RegionMap regions = {{"RAM", ram}, {"CODE", code}, {"DATA", data}};
    regions["SUB"] = make_subregion(code, "SUB", 0, 0xF);
    for (int i = 0; i < c.overlays_in_code; ++i)
      regions["c" + std::to_string(i)] = code->new_overlay("c" + std::to_string(i), 32);
    for (int i = 0; i < c.overlays_in_data; ++i)
      regions["d" + std::to_string(i)] = data->new_overlay("d" + std::to_string(i), 16);
    EXPECT_EQ(OverlayInfoSection::count_overlays(regions),
              static_cast<uint32_t>(c.overlays_in_code + c.overlays_in_data));
    OverlayInfoSegmentPointer seg = make_info_segment({ram});
    OverlayInfoSectionPointer info = seg->make_section(regions);
    EXPECT_EQ(info->get_size(), c.size);
    EXPECT_EQ(info->get_name(), "(overlay info)");
    EXPECT_EQ(info->get_alignment(), 0u);
    EXPECT_EQ(info->get_segment().get(), seg.get());
    EXPECT_EQ(info->get_regions().size(), regions.size());
    EXPECT_EQ(info->get_filename_for_display(), "");
    EXPECT_FALSE(info->has_contents());
    EXPECT_FALSE(info->is_private());
    EXPECT_FALSE(info->is_tersa());
    EXPECT_FALSE(info->is_code());
  }
}

TEST(OverlayInfoSection, CircularSegmentAligns) {
  OctetsPerDataAddress octets(2);
  RegionPointer ram = make_region("RAM", 0, 0xFF);
  RegionMap regions = {{"RAM", ram}};
  for (int i = 0; i < 3; ++i)
    regions["o" + std::to_string(i)] = ram->new_overlay("o" + std::to_string(i), 16);
  OverlayInfoSectionPointer info = make_info_segment({ram}, {Circular})->make_section(regions);
  EXPECT_EQ(info->get_size(), 6u);
  EXPECT_EQ(info->get_alignment(), 3u);
}

TEST(OverlayInfoSection, SizeNeverChanges) {
  OctetsPerDataAddress octets(4);
  RegionPointer ram = make_region("RAM", 0, 0xFF);
  RegionMap regions = {{"RAM", ram}, {"o", ram->new_overlay("o", 24)}};
  OverlayInfoSectionPointer info = make_info_segment({ram})->make_section(regions);
  ASSERT_EQ(info->get_size(), 4u);
  Diagnostics same;
  info->set_size(4);
  EXPECT_EQ(same.text(), "");
  Diagnostics changed;
  info->set_size(8);
  EXPECT_EQ(changed.text(), "Error: Overlay info section unexpectedly changed size.\n");
  EXPECT_EQ(info->get_size(), 4u);
}

TEST(OverlayInfoSegment, OverlaysAreNotRam) {
  RegionPointer ram = make_region("RAM", 0, 0xFF);
  RegionPointer code = make_region("CODE", 0, 0xFF, CodeRegion);
  RegionPointer ov1 = ram->new_overlay("o1", 16);
  RegionPointer ov2 = code->new_overlay("o2", 32);
  struct Case {
    RegionList regions;
    int errors;
  };
  const Case cases[] = {{{ram}, 0}, {{ram, ov1}, 1}, {{ov1, code, ov2}, 2}, {{}, 0}};
  for (const Case &c : cases) {
    Diagnostics d;
    OverlayInfoSegmentPointer seg = make_info_segment(c.regions);
    std::string want;
    for (int i = 0; i < c.errors; ++i)
      want += "Error: Overlay information must be in RAM.\n";
    EXPECT_EQ(d.text(), want);
    EXPECT_EQ(seg->get_regions().size(), c.regions.size());
  }
}

TEST(OverlayInfoSegment, NoInputSectionBelongsToIt) {
  OverlayInfoSegmentPointer seg = make_info_segment({});
  for (const char *name : {"(overlay info)", "(OVERLAY INFO)", "(overlay info)?x", "", "data"})
    EXPECT_FALSE(seg->matches("a.o", name)) << name;
  SegmentMap segments = {{"(overlay info)", SegmentPointer(seg)}};
  InputSectionPointer s = make_section("(overlay info)", 4);
  EXPECT_FALSE(s->set_segment_from(segments));
}

TEST(OverlayInfoSection, PackedLikeAnInputSection) {
  OctetsPerDataAddress octets(1);
  RegionPointer ram = make_region("RAM", 0x10, 0xFF);
  RegionMap regions = {{"RAM", ram}, {"o", ram->new_overlay("o", 16)}};
  OverlayInfoSectionPointer info = make_info_segment({ram})->make_section(regions);
  SectionList list = {SectionPointer(info)};
  pack_sections(list, RegionPointer());
  EXPECT_EQ(address_in(ram, info.get()), 0x10u);
  EXPECT_EQ(ram->report_usage(), (FileToUsageMap{{"<no-object>", 1}}));
}

TEST(OverlayInfoSlots, OctetsFromTheArchitecture) {
  struct Case {
    int arch; // 0: none
    int octets;
  };
  const Case cases[] = {{0, 1}, {1, 4}, {2, 4}, {3, 4}, {4, 1}, {5, 4}};
  for (const Case &c : cases)
    EXPECT_EQ(octets_per_data_address_of(c.arch ? velarchinfo_from_arch(c.arch) : nullptr),
              c.octets)
        << c.arch;
}

// Before any object is read, the slots take the size the link script's
// chip implies; before the chip is known, one octet each. The architecture
// cache is process-wide: the test starts from a fresh process's state.
TEST(OverlayInfoSlots, UnknownOctetsUseTheCachedArchitecture) {
  reset_process_state();
  OctetsPerDataAddress unknown(-1);
  RegionPointer ram = make_region("RAM", 0, 0xFF);
  RegionMap regions = {{"RAM", ram}, {"a", ram->new_overlay("a", 24)},
                       {"b", ram->new_overlay("b", 24)}};
  ASSERT_EQ(cached_architecture(), nullptr);
  EXPECT_EQ(make_info_segment({ram})->make_section(regions)->get_size(), 2u);
  ASSERT_NE(architecture_for_chip("vel300"), nullptr);
  const uint32_t per_slot = octets_per_data_address_of(cached_architecture());
  EXPECT_EQ(make_info_segment({ram})->make_section(regions)->get_size(), 2 * per_slot);
  // A known figure from the objects wins.
  OctetsPerDataAddress known(2);
  EXPECT_EQ(make_info_segment({ram})->make_section(regions)->get_size(), 4u);
}

} // namespace
