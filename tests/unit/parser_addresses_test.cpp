#include "dspinfo.h"
#include "parser_handlers.h"
#include "run_end.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const velarchinfo &generation(int arch) {
  const velarchinfo *info = velarchinfo_from_arch(arch);
  EXPECT_NE(info, nullptr);
  return *info;
}

TEST(CanoniseAddress, SignExtendsNarrowAddressesWithTheTopBitSet) {
  struct Case {
    int arch;
    uint32_t in, out;
  };
  const Case cases[] = {
      // 16-bit addresses in 24-bit words.
      {1, 0x0000, 0x0000},     {1, 0x7FFF, 0x7FFF},     {1, 0x8000, 0xFF8000},
      {1, 0xFFFF, 0xFFFFFF},   {2, 0xC000, 0xFFC000},   {1, 0x10000, 0x10000},
      {1, 0xFF8000, 0xFF8000}, {1, 0x18000, 0x18000},
      // Address and word of one width: unchanged.
      {3, 0x800000, 0x800000}, {5, 0xFFFFFF, 0xFFFFFF}, {4, 0x80000000, 0x80000000},
      {4, 0xFFFFFFFF, 0xFFFFFFFF},
  };
  for (const Case &c : cases)
    EXPECT_EQ(canonise_address(generation(c.arch), c.in), c.out)
        << "generation " << c.arch << " address " << std::hex << c.in;
}

TEST(ValidateAddresses, AcceptsWhatTheArchitectureHolds) {
  struct Case {
    int arch;
    uint32_t start, end;
  };
  const Case cases[] = {
      {1, 0, 0x7FFF},          {1, 0xFF8000, 0xFFFFFF}, {1, 0x7FFF, 0xFF8000},
      {1, 5, 5},               {3, 0, 0xFFFFFF},        {4, 0, 0xFFFFFFFF},
      {4, 0xFFFFFFFF, 0xFFFFFFFF},
  };
  for (const Case &c : cases)
    validate_addresses(generation(c.arch), "chip", "r", c.start, c.end);
}

TEST(ValidateAddresses, RejectsAsFatalWithStatusOne) {
  struct Case {
    int arch;
    uint32_t start, end;
    const char *message;
  };
  const Case cases[] = {
      {1, 10, 5, "Error: region `r' has start address after end address\n"},
      // Start after end is checked before the widths.
      {1, 0x20000, 5, "Error: region `r' has start address after end address\n"},
      {1, 0, 0x10000,
       "Error: region `r' has end address too wide for this arch [chip], address is "
       "0x010000 but should be only 16 bits wide\n"},
      {1, 0x8000, 0x9000,
       "Error: region `r' has start address too wide for this arch [chip], address is "
       "0x008000 but should be only 16 bits wide\n"},
      {1, 0x1000000, 0x1000000,
       "Error: region `r' has start address too wide for this arch [chip], address is "
       "0x1000000 but should be only 16 bits wide\n"},
      {3, 0, 0x1000000,
       "Error: region `r' has end address too wide for this arch [chip], address is "
       "0x1000000 but should be only 24 bits wide\n"},
  };
  for (const Case &c : cases) {
    const unit_test::RunEnd end = unit_test::run_end(
        [&] { validate_addresses(generation(c.arch), "chip", "r", c.start, c.end); });
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.err, c.message)
        << "generation " << c.arch << " " << std::hex << c.start << "-" << c.end;
  }
}

TEST(CanoniseAddressDeathTest, AddressesNarrowerThanWordsAreAtMost24Bits) {
  velarchinfo odd = generation(4);
  odd.address_width = 28;
  EXPECT_DEATH(canonise_address(odd, 0), "assertion \"address_width <= 24\" failed in "
                                         "link/parser_handlers.cpp");
}

} // namespace
