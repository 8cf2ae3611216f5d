#ifndef VLINK_LINK_SEGMENT_H
#define VLINK_LINK_SEGMENT_H

// A named class of sections declared in the link script: which regions its
// sections may go into, in which order, with a packing priority and options.

#include "countedpointer.h"
#include "nocopy.h"
#include "pack_policy.h"
#include "region_fwd.h"
#include "section_fwd.h"
#include "segment_fwd.h"
#include "source_location.h"

#include <cstdint>
#include <string>

class Section;

class Segment : public Counter, public NoCopy {
public:
  // Order (key, region) pairs by their keys only.
  using Pair1stLessThan = ::Pair1stLessThan;
  using Pair1stGreaterThan = ::Pair1stGreaterThan;

  Segment(const std::string &name, uint32_t priority, const OptionList &options,
          const RegionList &regions);
  ~Segment() override;

  // Whether a section of this name belongs here: the segment name, or the
  // segment name followed by '?' and anything, letter case ignored.
  virtual bool matches(const std::string &filename, const std::string &section_name) const;

  uint32_t get_priority() const { return priority; }
  const std::string &get_name() const { return name; }
  const RegionList &get_regions() const { return regions; }
  const OptionList &get_options() const { return options; }
  bool circular() const;
  bool balanced() const { return is_balanced; }
  bool keep() const;

  // Candidate regions in which s could currently fit.
  int n_compatible_regions(const Section &s) const;
  // First fit into the candidate regions: in declared order, or least used
  // first for a balanced segment.
  bool pack(const SectionPointer &s) const;
  // Code that fits nowhere: past the end of the region expected to have the
  // most room after relaxation.
  bool over_pack(const SectionPointer &s) const;

  // The directive that declared the segment.
  SourceLocation declared_at;

protected:
  RegionList regions;
  std::string name;
  uint32_t priority;
  OptionList options;

private:
  // Asked at every comparison of the packing order: kept at hand rather
  // than looked up in `options`, which never change.
  bool is_balanced;
};

#endif
