#include "dspinfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

TEST(DspInfoTables, SizesAndArchitectureRows) {
  EXPECT_EQ(velarch_info_table_size, 5u);
  EXPECT_EQ(dsp_info_table_size, 28u);
  EXPECT_EQ(dsp_info_synonym_table_size, 32u);
  EXPECT_EQ(efuse_info_table_size, 6u);

  struct Row {
    int arch;
    bool dm_octet, pm_octet, dm_be, pm_be;
    int aw, dmw, pmw;
  };
  const Row expected[] = {
      {1, false, false, true, true, 16, 24, 32}, {2, false, false, true, true, 16, 24, 32},
      {3, false, false, true, true, 24, 24, 32}, {4, true, true, false, false, 32, 32, 32},
      {5, false, true, true, false, 24, 24, 32},
  };
  for (const Row &r : expected) {
    SCOPED_TRACE(r.arch);
    const velarchinfo *a = velarchinfo_from_arch(r.arch);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->vel_arch, r.arch);
    EXPECT_EQ(a->dm_octet_addressing, r.dm_octet);
    EXPECT_EQ(a->pm_octet_addressing, r.pm_octet);
    EXPECT_EQ(a->dm_big_endian, r.dm_be);
    EXPECT_EQ(a->pm_big_endian, r.pm_be);
    EXPECT_EQ(a->address_width, r.aw);
    EXPECT_EQ(a->dm_data_width, r.dmw);
    EXPECT_EQ(a->pm_data_width, r.pmw);
  }
  EXPECT_EQ(velarchinfo_from_arch(0), nullptr);
  EXPECT_EQ(velarchinfo_from_arch(6), nullptr);
}

// What every row must satisfy for the lookups and other tools to work.
TEST(DspInfoTables, RowsAreConsistent) {
  std::set<int> revisions, generations;
  for (size_t i = 0; i < dsp_info_table_size; ++i) {
    const dspinfo &row = dsp_info_table[i];
    SCOPED_TRACE(row.external_name);
    EXPECT_TRUE(revisions.insert(row.master_version).second) << "revision used twice";
    EXPECT_GE(row.master_version, DSP_REVISION_FIRST);
    EXPECT_LE(row.master_version, DSP_REVISION_LAST);
    EXPECT_NE(velarchinfo_from_arch(row.vel_arch), nullptr);
    generations.insert(row.vel_arch);
    EXPECT_EQ(row.tersa, row.vel_arch == 4 || row.vel_arch == 5);
    EXPECT_EQ(row.is_plexa, row.subsystem_id >= 0);
    EXPECT_TRUE(row.processor_count == 1 || row.processor_count == 2);
    ASSERT_NE(row.internal_name, nullptr);
    ASSERT_NE(row.external_name, nullptr);
    ASSERT_NE(row.whole_chip_name, nullptr);
    // Each row is found under both its names.
    EXPECT_EQ(dspinfo_from_name(row.internal_name), &row);
    EXPECT_EQ(dspinfo_from_name(row.external_name), &row);
    EXPECT_EQ(dspinfo_from_rev(row.master_version), &row);
  }
  EXPECT_EQ(generations, (std::set<int>{1, 2, 3, 4, 5}));
  for (size_t i = 0; i < dsp_info_synonym_table_size; ++i)
    EXPECT_NE(dspinfo_from_rev(dsp_info_synonym_table[i].master_version), nullptr)
        << dsp_info_synonym_table[i].alternate_name;
  for (size_t i = 0; i < efuse_info_table_size; ++i)
    EXPECT_NE(dspinfo_from_rev(efuse_info_table[i].chip), nullptr);
}

TEST(DspInfoLookup, FromName) {
  struct Case {
    const char *name;
    const char *external; // nullptr: not found
    int arch;
  };
  const Case cases[] = {
      {"vel100", "vel100", 1}, {"vel200", "vel200", 2}, {"vel300", "vel300", 3},
      {"vel400", "vel400", 4}, {"vel500", "vel500", 5}, {"vm100", "vel100", 1},
      {"vm200", "vel200", 2},  {"vm300", "vel300", 3},  {"vm400", "vel400", 4},
      {"vm500", "vel500", 5},  {"VEL400", "vel400", 4}, {"Vel400", "vel400", 4},
      {"vM500", "vel500", 5},
      // synonyms resolve to the row of their revision
      {"velmira", "vel100", 1}, {"VELMIRA4", "vel400", 4}, {"vel450", "vel450app", 4},
      {"vel", nullptr, 0},     {"vel4000", nullptr, 0}, {"", nullptr, 0},
      {"vel40", nullptr, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const dspinfo *row = dspinfo_from_name(c.name);
    if (!c.external) {
      EXPECT_EQ(row, nullptr);
      continue;
    }
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->external_name, c.external);
    EXPECT_EQ(row->vel_arch, c.arch);
  }
  EXPECT_EQ(dspinfo_from_name(nullptr), nullptr);
  EXPECT_EQ(dspinfo_from_name("velmira2"), dspinfo_from_rev(DSP_REVISION_VM200));
}

TEST(DspInfoLookup, FromRevAndDspver) {
  EXPECT_EQ(dspinfo_from_rev(DSP_REVISION_UNKNOWN), nullptr);
  EXPECT_EQ(dspinfo_from_rev(DSP_REVISION_LAST), nullptr);
  ASSERT_NE(dspinfo_from_rev(DSP_REVISION_VELMIRA), nullptr);
  EXPECT_STREQ(dspinfo_from_rev(DSP_REVISION_VELMIRA)->internal_name, "vm100");
  ASSERT_NE(dspinfo_from_dspver(0x30), nullptr);
  EXPECT_STREQ(dspinfo_from_dspver(0x30)->external_name, "vel400");
  EXPECT_EQ(dspinfo_from_dspver(0x12345678), nullptr);
  // The first row without a core version.
  ASSERT_NE(dspinfo_from_dspver(0xFFFFFFFF), nullptr);
  EXPECT_EQ(dspinfo_from_dspver(0xFFFFFFFF)->dsp_version, 0xFFFFFFFFu);
}

TEST(DspInfoLookup, FromChipVersionAndSubsystem) {
  struct Case {
    uint32_t chipver;
    int subsys;
    uint32_t processor;
    int code;
    const char *external;
  };
  const Case cases[] = {
      {0x0400, -1, 0, 0, "vel400"},
      {0x0400, -1, 1, 2, nullptr},    // processor_id == processor_count
      {0x0400, 0, 0, 2, nullptr},     // no such subsystem
      {0x0450, 0, 1, 0, "vel450app"}, // two processors
      {0x0450, 0, 2, 2, nullptr},
      {0x0450, 1, 0, 0, "vel450aud"},
      {0x0450, 2, 0, 0, "vel450sns"},
      {0x0450, 3, 0, 2, nullptr},
      {0x9999, -1, 0, 1, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.chipver << " " << c.subsys << " "
                                    << c.processor);
    const dspinfo *row = reinterpret_cast<const dspinfo *>(&c); // must be overwritten
    EXPECT_EQ(dspinfo_from_chipver_and_subsys(c.chipver, c.subsys, c.processor, &row), c.code);
    if (c.external) {
      ASSERT_NE(row, nullptr);
      EXPECT_STREQ(row->external_name, c.external);
    } else {
      EXPECT_EQ(row, nullptr);
    }
  }
}

TEST(DspInfoLookup, IteratesOverOneChipVersion) {
  unsigned index = 0;
  const dspinfo *first = dspinfo_from_chipver_next(0x0350, &index);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->external_name, "vel350a");
  EXPECT_EQ(index, static_cast<unsigned>(first - dsp_info_table) + 1);
  const dspinfo *second = dspinfo_from_chipver_next(0x0350, &index);
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second->external_name, "vel350b");
  EXPECT_GT(second, first);
  EXPECT_EQ(dspinfo_from_chipver_next(0x0350, &index), nullptr);
  EXPECT_EQ(index, 28u);

  unsigned beyond = 40;
  EXPECT_EQ(dspinfo_from_chipver_next(0x0100, &beyond), nullptr);
  EXPECT_EQ(beyond, 28u);
  unsigned unknown = 0;
  EXPECT_EQ(dspinfo_from_chipver_next(0xDEAD, &unknown), nullptr);
  EXPECT_EQ(unknown, 28u);
  EXPECT_EQ(dspinfo_from_chipver_next(0x0350, nullptr), nullptr);
}

TEST(DspInfoEfuse, Lookups) {
  const efuse_info *info = dspinfo_get_efuse_id_info(DSP_REVISION_VM450_APP);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->chip, DSP_REVISION_VM450_APP);
  EXPECT_EQ(dspinfo_efuse_get_product_code_bitpos(DSP_REVISION_VM450_APP), 20);
  EXPECT_EQ(dspinfo_get_efuse_id_info(DSP_REVISION_VM100), nullptr);
  EXPECT_EQ(dspinfo_efuse_get_product_code_bitpos(DSP_REVISION_VM100), -1);
  EXPECT_EQ(dspinfo_efuse_get_product_code_bitpos(DSP_REVISION_UNKNOWN), -1);
}

TEST(DspInfoEfuse, ProductIdApplicable) {
  struct Case {
    EnumDSPRev rev;
    uint16_t chipver;
    bool applicable;
    const char *name; // expected outs; nullptr: left null
    const char *whole;
  };
  // VM450_APP is applicable on minor versions 1 to 7 (bits 12-15).
  const Case cases[] = {
      {DSP_REVISION_VM450_APP, 0x0450, false, "vel450app", "vel450"},
      {DSP_REVISION_VM450_APP, 0x1450, true, "vel450app", "vel450"},
      {DSP_REVISION_VM450_APP, 0x7450, true, "vel450app", "vel450"},
      {DSP_REVISION_VM450_APP, 0x8450, false, "vel450app", "vel450"},
      {DSP_REVISION_VM450_APP, 0x0FFF, false, "vel450app", "vel450"},
      {DSP_REVISION_VM350_B, 0x3350, false, "vel350b", "vel350"}, // no fuse row
      {DSP_REVISION_UNKNOWN, 0x1000, false, nullptr, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.rev << " " << std::hex << c.chipver);
    const char *name = "stale";
    const char *whole = "stale";
    EXPECT_EQ(dspinfo_is_efuse_product_id_applicable(c.rev, c.chipver, &name, &whole),
              c.applicable);
    if (c.name) {
      EXPECT_STREQ(name, c.name);
      EXPECT_STREQ(whole, c.whole);
    } else {
      EXPECT_EQ(name, nullptr);
      EXPECT_EQ(whole, nullptr);
    }
  }
  const char *name = "stale";
  EXPECT_FALSE(dspinfo_is_efuse_product_id_applicable(DSP_REVISION_VM450_APP, 0x1450, &name,
                                                      nullptr));
  EXPECT_FALSE(dspinfo_is_efuse_product_id_applicable(DSP_REVISION_VM450_APP, 0x1450, nullptr,
                                                      &name));
  EXPECT_STREQ(name, "stale");
}

TEST(DspInfoAddresses, Masks) {
  struct Case {
    int arch;
    uint32_t pm_mask, dm_mask;
  };
  const Case cases[] = {
      {1, 0xFFFF, 0xFFFF},         {2, 0xFFFF, 0xFFFF},         {3, 0xFFFFFF, 0xFFFFFF},
      {4, 0x7FFFFFFF, 0xFFFFFFFF}, {5, 0xFFFFFF, 0xFFFFFF},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.arch);
    const velarchinfo *a = velarchinfo_from_arch(c.arch);
    EXPECT_EQ(dspinfo_get_pm_address_mask(a), c.pm_mask);
    EXPECT_EQ(dspinfo_get_dm_address_width_mask(a), c.dm_mask);
    EXPECT_EQ(dspinfo_convert_pm_addr_elf2hw(a, 0xFFFFFFFF), c.pm_mask);
    EXPECT_EQ(dspinfo_convert_dm_addr_elf2hw(a, 0xFFFFFFFF), c.dm_mask);
    EXPECT_EQ(dspinfo_convert_pm_addr_elf2hw(a, 0x80001234), 0x80001234 & c.pm_mask);
  }
  EXPECT_EQ(dspinfo_get_pm_address_mask(nullptr), 0u);
  EXPECT_EQ(dspinfo_get_dm_address_width_mask(nullptr), 0u);
  EXPECT_FALSE(dspinfo_is_address_pm(nullptr, 0x80000000));
}

TEST(DspInfoAddresses, IsAddressPm) {
  struct Case {
    int arch;
    uint32_t addr;
    bool pm;
  };
  const Case cases[] = {
      {1, 0x80000000, true},  {1, 0xFF7FFFFF, true},  {1, 0xFF800000, false},
      {1, 0x7FFFFFFF, false}, {1, 0xFFFFFFFF, false}, {3, 0xC0000000, true},
      {5, 0xFF7FFFFF, true},  {4, 0x80000000, true},  {4, 0xBFFFFFFF, true},
      {4, 0xC0000000, false}, {4, 0x7FFFFFFF, false}, {4, 0x00000000, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.arch << " " << std::hex << c.addr);
    EXPECT_EQ(dspinfo_is_address_pm(velarchinfo_from_arch(c.arch), c.addr), c.pm);
  }
}

} // namespace
