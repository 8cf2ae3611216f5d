#include "architecture.h"

#include "dspinfo.h"

#include <gtest/gtest.h>

namespace {

// Death tests run first, before any lookup has filled the cache.
TEST(ArchitectureDeathTest, UnknownChipIsFatal) {
  EXPECT_EXIT(architecture_for_chip("vel999"), testing::ExitedWithCode(1),
              "^Error: can't find information from the chip name specified in the "
              "linkscript.\n$");
  EXPECT_EXIT(architecture_for_chip(""), testing::ExitedWithCode(1),
              "can't find information from the chip name");
}

TEST(Architecture, FirstLookupIsKept) {
  EXPECT_EQ(cached_architecture(), nullptr);
  const velarchinfo *arch = architecture_for_chip("VM400");
  ASSERT_NE(arch, nullptr);
  EXPECT_EQ(arch->vel_arch, 4);
  EXPECT_EQ(arch->address_width, 32);
  EXPECT_EQ(cached_architecture(), arch);
  // Every later lookup answers the same, whatever the name.
  EXPECT_EQ(architecture_for_chip("vel100"), arch);
  EXPECT_EQ(architecture_for_chip("no such chip"), arch);
}

TEST(Architecture, EveryChipNameOfTheLinkScriptsIsKnown) {
  struct Case {
    const char *name;
    int arch, address_width, data_width;
  };
  const Case cases[] = {
      {"vel100", 1, 16, 24}, {"vel200", 2, 16, 24}, {"vel300", 3, 24, 24},
      {"vel400", 4, 32, 32}, {"vel500", 5, 24, 24}, {"vm100", 1, 16, 24},
      {"vm200", 2, 16, 24},  {"vm300", 3, 24, 24},  {"vm400", 4, 32, 32},
      {"vm500", 5, 24, 24},
  };
  for (const Case &c : cases) {
    const dspinfo *chip = dspinfo_from_name(c.name);
    ASSERT_NE(chip, nullptr) << c.name;
    const velarchinfo *arch = velarchinfo_from_arch(chip->vel_arch);
    ASSERT_NE(arch, nullptr);
    EXPECT_EQ(arch->vel_arch, c.arch) << c.name;
    EXPECT_EQ(arch->address_width, c.address_width) << c.name;
    EXPECT_EQ(arch->dm_data_width, c.data_width) << c.name;
  }
}

} // namespace
