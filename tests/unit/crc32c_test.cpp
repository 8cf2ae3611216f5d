#include "crc32c.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

uint32_t signature_of(const std::string &bytes) {
  FILE *f = tmpfile();
  EXPECT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  rewind(f);
  uint32_t crc = docrc32(f);
  fclose(f);
  return crc;
}

// The byte-at-a-time definition, read through the stream one byte at a time.
uint32_t reference_signature(const std::string &bytes) {
  uint32_t crc = 0xFFFFFFFF;
  for (unsigned char c : bytes)
    crc = crc32ctable[(crc ^ c) & 0xFF] ^ (crc >> 8);
  crc ^= 0xFFFFFFFF;
  return crc == 0 ? 1 : crc;
}

TEST(Crc32c, TableEntries) {
  EXPECT_EQ(crc32ctable[0], 0u);
  EXPECT_EQ(crc32ctable[1], 0xF26B8303u);
  EXPECT_EQ(crc32ctable[2], 0xE13B70F7u);
}

// Every entry is the register after eight reflected steps of the byte, so
// a mistyped entry anywhere in the table is found, not only in the few
// that the known vectors happen to use.
TEST(Crc32c, EveryTableEntryFromThePolynomial) {
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t reg = n;
    for (int step = 0; step < 8; ++step)
      reg = (reg & 1) ? (reg >> 1) ^ 0x82F63B78u : reg >> 1;
    EXPECT_EQ(reg, crc32ctable[n]) << "entry " << n;
  }
}

TEST(Crc32c, KnownVectors) {
  struct Case {
    std::string input;
    uint32_t expected;
  } cases[] = {
      {"123456789", 0xE3069283u},
      {"abc", 0x364B3FB7u},
      {"", 1u}, // CRC-32C of nothing is 0, which is never a signature
  };
  for (const Case &c : cases)
    EXPECT_EQ(signature_of(c.input), c.expected) << "input \"" << c.input << "\"";
}

TEST(Crc32c, InputWhoseCrcIsZeroGivesOne) {
  // Four bytes appended to any message can force its CRC to any value. The
  // top byte of a table entry identifies the entry, so walking back from the
  // wanted final register fixes the four table indexes; the bytes then follow
  // from the message's register.
  std::string message = "vlink";
  uint32_t crc = crc32c_update(0xFFFFFFFF, reinterpret_cast<const unsigned char *>(message.data()),
                               message.size());
  // Target register before the final XOR: 0xFFFFFFFF (so the CRC is 0).
  uint32_t target = 0xFFFFFFFF;
  // Walk back four steps: each step's table index is fixed by the top byte.
  unsigned char idx[4];
  uint32_t reg = target;
  for (int k = 3; k >= 0; --k) {
    int found = -1;
    for (int n = 0; n < 256; ++n)
      if ((crc32ctable[n] >> 24) == (reg >> 24))
        found = n;
    ASSERT_GE(found, 0);
    idx[k] = static_cast<unsigned char>(found);
    reg = ((reg ^ crc32ctable[found]) << 8) | static_cast<unsigned>(found);
  }
  std::string tail;
  uint32_t r = crc;
  for (int k = 0; k < 4; ++k) {
    unsigned char byte = static_cast<unsigned char>((r ^ idx[k]) & 0xFF);
    tail.push_back(static_cast<char>(byte));
    r = crc32ctable[idx[k]] ^ (r >> 8);
  }
  ASSERT_EQ(r ^ 0xFFFFFFFF, 0u);
  EXPECT_EQ(signature_of(message + tail), 1u);
}

TEST(Crc32c, BlockReadingMatchesByteReferenceOnRandomInputs) {
  std::mt19937 rng(12345);
  for (size_t length : {1u, 7u, 4096u, 65535u, 65536u, 65537u, 200000u}) {
    std::string bytes(length, '\0');
    for (char &c : bytes)
      c = static_cast<char>(rng());
    EXPECT_EQ(signature_of(bytes), reference_signature(bytes)) << "length " << length;
  }
}

// The register update gives the byte-wise table's register for every
// length and every start within a word, from any register.
TEST(Crc32c, UpdateMatchesTheTableAtEveryOffset) {
  std::mt19937 rng(7);
  std::vector<unsigned char> bytes(100);
  for (unsigned char &c : bytes)
    c = static_cast<unsigned char>(rng());
  for (size_t offset = 0; offset < 9; ++offset) {
    for (size_t length = 0; offset + length <= bytes.size(); ++length) {
      const uint32_t start = static_cast<uint32_t>(rng());
      uint32_t expected = start;
      for (size_t i = offset; i < offset + length; ++i)
        expected = crc32ctable[(expected ^ bytes[i]) & 0xFF] ^ (expected >> 8);
      ASSERT_EQ(crc32c_update(start, bytes.data() + offset, length), expected)
          << "offset " << offset << " length " << length;
    }
  }
}

} // namespace
