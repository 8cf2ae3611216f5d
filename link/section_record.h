#ifndef VLINK_LINK_SECTION_RECORD_H
#define VLINK_LINK_SECTION_RECORD_H

#include <cstdint>
#include <string>

// What the object reader knows of one section of an input object, in the
// object library's terms; an InputSection is built from it.
struct SectionRecord {
  std::string name;
  // The object library's flag word (allocate 0x001, code 0x010) with the
  // DSP's bits added from the ELF section header: 0x40000000 private,
  // 0x80000000 and 0x20000000 compact (tersa) code.
  uint32_t flags = 0;
  uint64_t size_in_octets = 0;
  uint32_t alignment_power = 0;
  uint32_t octets_per_byte = 1;
};

#endif
