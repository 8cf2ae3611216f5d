#ifndef VLD_CHECKSUM_H
#define VLD_CHECKSUM_H

#include <cstddef>
#include <cstdint>

namespace vld {

// CRC-32C (reflected polynomial 0x82F63B78). Start with crc32c_init, feed
// the data with crc32c_update, and finish with crc32c_final.
constexpr uint32_t crc32c_init = 0xFFFFFFFFu;
uint32_t crc32c_update(uint32_t crc, const uint8_t *data, size_t size);
inline uint32_t crc32c_final(uint32_t crc) { return crc ^ 0xFFFFFFFFu; }

} // namespace vld

#endif
