#ifndef VLINK_LINK_CRC32C_H
#define VLINK_LINK_CRC32C_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The application signature: a CRC-32C (Castagnoli) of the prelinked image.
// 0 never occurs as a signature; it stands for "no signature computed".

// Byte-wise lookup table of the reflected polynomial 0x82F63B78.
extern const uint32_t crc32ctable[256];

// Signature of everything that can still be read from `stream`.
uint32_t docrc32(FILE *stream);

// The plain CRC-32C register update over a buffer, as docrc32 applies it
// (start with 0xFFFFFFFF, finish by XOR with 0xFFFFFFFF).
uint32_t crc32c_update(uint32_t crc, const unsigned char *data, size_t length);

#endif
