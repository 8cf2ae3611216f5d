#ifndef VLINK_LINK_INPUTSECTION_H
#define VLINK_LINK_INPUTSECTION_H

// A section read from an input object.

#include "section.h"
#include "section_record.h"
#include "segment_fwd.h"

#include <cstdint>
#include <string>
#include <utility>

class SegmentIndex;
namespace ldscript {
class Line;
}

// What the ELF header of an object says beyond its sections: the core
// generation it was built for and its byte order. The driver itself uses
// only the units the generation implies and the first object's byte order;
// vplan's checks compare every object with the chip.
struct ObjectHeader {
  bool read = false;        // false: no ELF32 header could be read
  bool big_endian = false;  // EI_DATA
  uint8_t generation = 0;   // e_flags bits 0-3; 0: not stated
};

// The object some sections were read from: `filename` is the object's name
// (the member name for an archive member), `real_filename` the file read
// (the archive), `header` what its ELF header says. The sections of one
// object share one record, so a link holds two names per object rather
// than two per section. (The header fits beside the reference count.)
class ObjectNames : public Counter {
public:
  ObjectNames(std::string filename, std::string real_filename, ObjectHeader header = {})
      : header(header), filename(std::move(filename)), real_filename(std::move(real_filename)) {}

  const ObjectHeader header;
  const std::string filename;
  const std::string real_filename;
};
using ObjectNamesPointer = CountedPointer<ObjectNames>;

class InputSection : public Section {
public:
  // Flag bits of the object library's flag word.
  static constexpr uint32_t code_flag = 0x00000010;
  static constexpr uint32_t private_flag = 0x40000000;
  static constexpr uint32_t tersa_flag = 0x80000000;
  static constexpr uint32_t tersa2_flag = 0x20000000;

  // By object file name, then section name, byte-wise.
  struct FileAndNameLessThan {
    bool operator()(const InputSectionPointer &a, const InputSectionPointer &b) const;
  };

  // `filename` is the object's name (the member name for an archive
  // member), `real_filename` the file read (the archive).
  InputSection(const std::string &filename, const std::string &real_filename,
               const SectionRecord &section);
  // A section of an object whose other sections share `names`.
  InputSection(const ObjectNamesPointer &names, const SectionRecord &section);
  ~InputSection() override;

  // A link holds one for each section it reads: from the pool
  // (block_pool.h).
  static void *operator new(size_t size) { return block_pool::take(size); }
  static void operator delete(void *p, size_t size) { block_pool::give(p, size); }

  void output(const std::string &indent, FILE *out) override;
  void maybe_output_alignment_directive(const std::string &indent, FILE *out) override;
  // "archive(member)" for an archive member, else the file name.
  std::string get_filename_for_display() const override;
  void set_size(uint32_t n) override;
  void output_numbered(const std::string &indent, FILE *out) override;
  void output_numbered_with_alignment(const std::string &indent, FILE *out) override;
  bool has_contents() const override;
  bool is_private() const override;
  bool is_tersa() const override;
  bool is_code() const override;

  // Whether the generated script could not tell the two apart.
  bool matches(const InputSection &other) const;
  // Merges `other` into this section (the caller drops `other`).
  void join(const InputSection &other);
  // Assigns the segment whose name matches; whether one is set afterwards.
  // Every match after the first is reported, and the last one (in segment
  // name order) wins.
  bool set_segment_from(const SegmentMap &segments);
  // The same through an index built once for many sections.
  bool set_segment_from(const SegmentIndex &segments);

  // Backslash before each of * ? [ ] and backslash.
  static std::string escape_name(const std::string &name);

  const std::string &get_filename() const { return names->filename; }
  const std::string &get_real_filename() const { return names->real_filename; }
  // The ELF header of the object the section was read from; not read for
  // a section joined from the objects of different files.
  const ObjectHeader &get_object_header() const { return names->header; }
  uint32_t get_flags() const { return flags; }
  uint32_t get_octets_per_byte() const { return octets_per_byte; }

private:
  // The pattern that selects this section in a script.
  void output_pattern(ldscript::Line &line) const;

  ObjectNamesPointer names;
  uint32_t flags;
  uint32_t octets_per_byte;
};

#endif
