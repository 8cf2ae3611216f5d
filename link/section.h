#ifndef VLINK_LINK_SECTION_H
#define VLINK_LINK_SECTION_H

// The unit the driver places: a named block of a given size (addressable
// units) and alignment power that belongs to one segment.

#include "countedpointer.h"
#include "nocopy.h"
#include "section_fwd.h"
#include "segment_fwd.h"

struct PackKey;

#include <cstdint>
#include <cstdio>
#include <string>

class Section : public Counter, public NoCopy {
public:
  // Source of every section's id, input or generated.
  static uint32_t next_id;

  struct Id_is {
    uint32_t id;
    explicit Id_is(uint32_t id) : id(id) {}
    bool operator()(const SectionPointer &s) const;
  };

  Section(const std::string &name, uint32_t size, uint32_t alignment);
  ~Section() override;

  // Linker-script output.
  virtual void output(const std::string &indent, FILE *out) = 0;
  virtual void maybe_output_alignment_directive(const std::string &indent, FILE *out) = 0;
  virtual std::string get_filename_for_display() const;
  virtual void set_size(uint32_t n) = 0;
  virtual void output_numbered(const std::string &indent, FILE *out) = 0;
  virtual void output_numbered_with_alignment(const std::string &indent, FILE *out) = 0;
  virtual bool has_contents() const = 0;
  virtual bool is_private() const = 0;
  virtual bool is_tersa() const = 0;
  virtual bool is_code() const = 0;

  const std::string &get_name() const { return name; }
  uint32_t get_size() const { return size; }
  uint32_t get_alignment() const { return alignment; }
  uint32_t get_id() const { return id; }
  const SegmentPointer &get_segment() const { return segment; }

  // The smallest multiple of 2**alignment at or above `from` (modulo 2**32).
  uint32_t alignat(uint32_t from) const;
  // The same without wrapping: above 0xFFFFFFFF when no aligned address at
  // or above `from` exists in the address space.
  uint64_t alignat64(uint64_t from) const;
  // The smallest multiple of 2**power at or above `from`, without wrapping.
  static uint64_t align_up(uint64_t from, uint32_t power);

  // Stores the segment, then re-applies the circular-alignment rule.
  void set_segment(const SegmentPointer &s);
  // A section of a circular segment is aligned to its size rounded up to a
  // power of two; the alignment never decreases.
  void set_alignment();

  // The fixed part of the packing order (pack_policy.h).
  PackKey pack_key() const;
  // Packing order: true when this section is to be packed before `other`.
  bool operator<(const Section &other) const;

  // Placement by the segment's strategies. The section must already be
  // held by a SectionPointer. False when it has no segment.
  bool pack();
  bool over_pack();

protected:
  // First, so that it takes the space the counter leaves before the name
  // (an input section is then 80 bytes, not 88).
  uint32_t id;
  std::string name;
  uint32_t size;
  uint32_t alignment;
  SegmentPointer segment;
};

#endif
