// Input sections: construction from the object reader's record, flags,
// merging of sections the generated script cannot tell apart, and segment
// assignment.
#include "inputsection.h"

#include "check.h"
#include "segment.h"
#include "segment_index.h"
#include "warn.h"

#include <algorithm>

namespace {
uint32_t checked_octets(uint32_t octets_per_byte) { return octets_per_byte ? octets_per_byte : 1; }

uint32_t size_in_units(const SectionRecord &record) {
  return static_cast<uint32_t>(record.size_in_octets / checked_octets(record.octets_per_byte));
}

// Padding that lets a section of `size` be followed by one aligned to
// 2**power.
uint64_t padding_after(uint64_t size, uint32_t power) {
  const uint64_t unit = uint64_t{1} << std::min<uint32_t>(power, 40);
  return (unit - size % unit) % unit;
}
} // namespace

bool InputSection::FileAndNameLessThan::operator()(const InputSectionPointer &a,
                                                   const InputSectionPointer &b) const {
  // Sections of one object share their names: no need to compare them.
  if (a->names.get() != b->names.get() && a->get_filename() != b->get_filename())
    return a->get_filename() < b->get_filename();
  return a->name < b->name;
}

// A link holds one input section per section it reads, just when memory
// peaks (block_pool.h): its size is watched.
static_assert(sizeof(void *) != 8 || sizeof(InputSection) <= 80,
              "an input section grew past 80 bytes");

InputSection::InputSection(const std::string &filename, const std::string &real_filename,
                           const SectionRecord &section)
    : InputSection(ObjectNamesPointer(new ObjectNames(filename, real_filename)), section) {}

InputSection::InputSection(const ObjectNamesPointer &names, const SectionRecord &section)
    : Section(section.name, size_in_units(section), section.alignment_power), names(names),
      flags(section.flags), octets_per_byte(section.octets_per_byte) {
  if (section.size_in_octets % checked_octets(section.octets_per_byte) != 0)
    error("Size of section %s is not a whole number of words.", name.c_str());
}

InputSection::~InputSection() = default;

std::string InputSection::get_filename_for_display() const {
  const std::string &filename = get_filename(), &real_filename = get_real_filename();
  if (filename == real_filename)
    return filename;
  return real_filename + "(" + filename + ")";
}

void InputSection::set_size(uint32_t n) {
  size = n;
  set_alignment();
}

bool InputSection::has_contents() const { return true; }
bool InputSection::is_private() const { return (flags & private_flag) != 0; }
bool InputSection::is_tersa() const { return (flags & (tersa_flag | tersa2_flag)) != 0; }
bool InputSection::is_code() const { return (flags & code_flag) != 0; }

bool InputSection::matches(const InputSection &other) const {
  if (name != other.name)
    return false;
  const std::string &filename = get_filename(), &other_filename = other.get_filename();
  const std::string &shorter = filename.size() <= other_filename.size() ? filename : other_filename;
  const std::string &longer = filename.size() <= other_filename.size() ? other_filename : filename;
  return longer.compare(0, shorter.size(), shorter) == 0;
}

void InputSection::join(const InputSection &s) {
  VLINK_ASSERT(s.segment == segment);
  uint64_t padding = 0;
  if (alignment != 0 || s.alignment != 0)
    padding = std::max(padding_after(s.size, alignment), padding_after(size, s.alignment));
  alignment = std::max(alignment, s.alignment);
  size = static_cast<uint32_t>(size + padding);
  if (padding > 16)
    warn("Introducing %d %s of padding to handle indistinguishable sections:\n     %s from %s\n"
         " and %s from %s.",
         static_cast<int>(padding), octets_per_byte == 1 ? "bytes" : "words", name.c_str(),
         get_filename_for_display().c_str(), s.name.c_str(),
         s.get_filename_for_display().c_str());
  size += s.size;
  const std::string &filename = get_filename(), &real_filename = get_real_filename();
  const bool shorter_name = s.get_filename().size() < filename.size();
  // Unknown when the parts came from different files.
  const bool one_file = real_filename == s.get_real_filename();
  // The names may be shared with other sections: changed ones are new. The
  // header is that of the object whose name is kept, and none is known of
  // parts from different files.
  if (shorter_name || !one_file)
    names = ObjectNamesPointer(new ObjectNames(
        shorter_name ? s.get_filename() : filename, one_file ? real_filename : std::string(1, '?'),
        one_file ? (shorter_name ? s.get_object_header() : get_object_header()) : ObjectHeader{}));
}

bool InputSection::set_segment_from(const SegmentMap &segments) {
  return set_segment_from(SegmentIndex(segments));
}

bool InputSection::set_segment_from(const SegmentIndex &segments) {
  segments.for_each_match(get_filename(), name, [this](const SegmentPointer &candidate) {
    if (segment)
      error("More than one matching segment for section '%s'.", name.c_str());
    set_segment(candidate);
  });
  return static_cast<bool>(segment);
}
