#include "architecture.h"

#include "dspinfo.h"
#include "process_state.h"
#include "run_end.h"

#include <gtest/gtest.h>

namespace {

// Each test starts as a fresh process does, with no architecture kept.
class ArchitectureLookup : public ::testing::Test {
protected:
  void SetUp() override { reset_process_state(); }
  void TearDown() override { reset_process_state(); }
};

TEST_F(ArchitectureLookup, UnknownChipIsFatal) {
  const unit_test::RunEnd unknown = unit_test::run_end([] { architecture_for_chip("vel999"); });
  EXPECT_TRUE(unknown.ended);
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err, "Error: can't find information from the chip name specified in the "
                         "linkscript.\n");
  const unit_test::RunEnd empty = unit_test::run_end([] { architecture_for_chip(""); });
  EXPECT_EQ(empty.status, 1);
  EXPECT_NE(empty.err.find("can't find information from the chip name"), std::string::npos);
  // A failed lookup keeps nothing.
  EXPECT_EQ(cached_architecture(), nullptr);
}

TEST_F(ArchitectureLookup, FirstLookupIsKept) {
  EXPECT_EQ(cached_architecture(), nullptr);
  const velarchinfo *arch = architecture_for_chip("VM400");
  ASSERT_NE(arch, nullptr);
  EXPECT_EQ(arch->vel_arch, 4);
  EXPECT_EQ(arch->address_width, 32);
  EXPECT_EQ(cached_architecture(), arch);
  // Every later lookup answers the same, whatever the name.
  EXPECT_EQ(architecture_for_chip("vel100"), arch);
  EXPECT_EQ(architecture_for_chip("no such chip"), arch);
  // Until the process state is reset.
  reset_process_state();
  EXPECT_EQ(cached_architecture(), nullptr);
  EXPECT_EQ(architecture_for_chip("vel100")->vel_arch, 1);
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
