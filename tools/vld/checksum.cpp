// The driver's link/crc32c.cpp has the same CRC-32C; vld keeps its own because
// it stands in for a separate program and links nothing of the driver.

#include "checksum.h"

#include <array>

namespace vld {

namespace {
std::array<uint32_t, 256> make_table() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k)
      c = (c & 1) ? (c >> 1) ^ 0x82F63B78u : c >> 1;
    table[n] = c;
  }
  return table;
}
const std::array<uint32_t, 256> table = make_table();
} // namespace

uint32_t crc32c_update(uint32_t crc, const uint8_t *data, size_t size) {
  for (size_t i = 0; i < size; ++i)
    crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

} // namespace vld
