#ifndef VLINK_TESTS_UNIT_ENGINE_FIXTURE_H
#define VLINK_TESTS_UNIT_ENGINE_FIXTURE_H

// Concise construction of regions, sections and segments for tests of the
// placement engine, and capture of the diagnostics they print.

#include "inputsection.h"
#include "overlay.h"
#include "region.h"
#include "section.h"
#include "segment.h"
#include "subregion.h"
#include "warn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace engine_test {

constexpr uint32_t code_flags = InputSection::code_flag | 0x1; // code, allocated
constexpr uint32_t data_flags = 0x1;                          // allocated

// An input section of `size` addressable units (one octet each).
inline InputSectionPointer make_section(const std::string &name, uint32_t size,
                                        uint32_t alignment = 0, uint32_t flags = data_flags,
                                        const std::string &file = "a.o",
                                        const std::string &real_file = "") {
  SectionRecord record;
  record.name = name;
  record.flags = flags;
  record.size_in_octets = size;
  record.alignment_power = alignment;
  record.octets_per_byte = 1;
  return InputSectionPointer(
      new InputSection(file, real_file.empty() ? file : real_file, record));
}

inline InputSectionPointer make_code(const std::string &name, uint32_t size,
                                     uint32_t alignment = 0, const std::string &file = "a.o") {
  return make_section(name, size, alignment, code_flags, file);
}

// A placed section holds its segment, the segment its regions and a
// region its placed sections: a cycle of counts. Every region made here is
// emptied when the test ends, which breaks it.
inline RegionList &regions_to_clear() {
  static RegionList regions;
  return regions;
}

class ClearRegionsAfterEachTest : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo &) override {
    for (const RegionPointer &r : regions_to_clear())
      r->clear();
    regions_to_clear().clear();
  }
};

inline const bool clear_regions_listener_installed = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new ClearRegionsAfterEachTest);
  return true;
}();

// Any region a test makes elsewhere can be handed in here.
inline RegionPointer cleared_after_test(const RegionPointer &r) {
  regions_to_clear().push_back(r);
  return r;
}

inline RegionPointer make_region(const std::string &name, uint32_t start, uint32_t end,
                                 RegionType type = DataRegion) {
  return cleared_after_test(RegionPointer(new Region(name, start, end, type)));
}

inline RegionPointer make_subregion(const RegionPointer &master, const std::string &name,
                                    uint32_t start, uint32_t end) {
  return cleared_after_test(RegionPointer(new SubRegion(master, name, start, end)));
}

inline SegmentPointer make_segment(const std::string &name, uint32_t priority,
                                   const RegionList &regions, const OptionList &options = {}) {
  return SegmentPointer(new Segment(name, priority, options, regions));
}

// An input section already given its segment.
inline InputSectionPointer in_segment(const InputSectionPointer &s, const SegmentPointer &seg) {
  s->set_segment(seg);
  return s;
}

// Where `s` is placed in `region`, if it is.
inline std::optional<uint32_t> address_in(const RegionPointer &region, const Section *s) {
  for (const PlacedSection &entry : region->placed())
    if (entry.section.get() == s)
      return entry.address;
  return std::nullopt;
}

// Captures what the code under test writes to standard error, and the
// number of errors it counts.
class Diagnostics {
public:
  Diagnostics() : errors_before(error_count) { testing::internal::CaptureStderr(); }
  ~Diagnostics() {
    if (!taken)
      testing::internal::GetCapturedStderr();
  }
  std::string text() {
    taken = true;
    return testing::internal::GetCapturedStderr();
  }
  int errors() const { return error_count - errors_before; }

private:
  int errors_before;
  bool taken = false;
};

} // namespace engine_test

#endif
