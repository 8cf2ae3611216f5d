#ifndef VLINK_LINK_REGION_H
#define VLINK_LINK_REGION_H

// A named, contiguous range of target addresses of one kind, with the
// sections placed in it. Addresses and sizes are in addressable units and
// ranges are inclusive at both ends.

#include "countedpointer.h"
#include "nocopy.h"
#include "region_fwd.h"
#include "section_fwd.h"
#include "source_location.h"

#include <cstdint>
#include <cstdio>
#include <list>
#include <string>
#include <vector>

class Section;

// The keyword the link-script language writes for a region type: "CODE",
// "DATA" or "NOLOAD".
const char *region_type_keyword(RegionType type);
// The same word in lower case ("code", "data", "noload"), as listings and
// reports name the type.
std::string region_type_word(RegionType type);

// One section placed in a region. `from` is the lower bound of the range
// the section was packed into; the generated script needs it.
struct PlacedSection {
  SectionPointer section;
  uint32_t address;
  uint32_t from;
};
// Kept in ascending address order; entries never overlap. One node per
// placed section: from the pool.
using PlacedSectionList = std::list<PlacedSection, PoolAllocator<PlacedSection>>;

// The biggest gap found by one search, for a section of this alignment
// power, within [from, to].
struct BiggestGapCacheEntry {
  uint32_t alignment;
  uint32_t size;
  uint32_t from;
  uint32_t to;
};
using BiggestGapCache = std::vector<BiggestGapCacheEntry>;

class Region : public Counter, public NoCopy {
public:
  // Set in the start and end of every code region.
  static constexpr uint32_t codebit = 0x80000000;

  struct LowestAddressLessThan {
    bool operator()(const RegionPointer &a, const RegionPointer &b) const;
  };

  Region(const std::string &name, uint32_t start, uint32_t end, RegionType type);
  ~Region() override;

  // Linker-script output.
  virtual void output_decl(const std::string &indent, FILE *out);
  virtual void output_numbered_sections(const std::string &indent, FILE *out);
  virtual void output_sections(const std::string &indent, FILE *out);
  // First fit anywhere from the region's start, past its end if need be.
  virtual bool really_pack(const SectionPointer &s);
  // First fit within [from, to]; on success `address` is where s went.
  virtual bool pack_in(const SectionPointer &s, uint32_t from, uint32_t to, uint32_t &address);
  // Whether s could currently be placed within [from, to]. Answered from the
  // biggest-gap cache where possible, which this may extend.
  virtual bool could_pack_in(const Section &s, uint32_t from, uint32_t to) const;
  // Null on failure (an overlay of a subregion or of an overlay).
  virtual OverlayPointer new_overlay(const std::string &name, unsigned bits);
  virtual bool output_phdr(const std::string &indent, unsigned id, FILE *out);
  // The placed sections in address order.
  virtual SectionList get_sections() const;
  // Removes every placed section and returns them in address order.
  virtual SectionList clear();
  virtual void output_phdr_lookup_entry(const std::string &indent, FILE *out);
  virtual void output_flash_address_var(const std::string &indent, FILE *out);
  virtual bool is_overlay() const;
  // How much room relaxation is expected to leave; over-packing tries the
  // region with the most first.
  virtual int32_t guesstimate_free_space_after_relax() const;
  virtual uint32_t space_used() const;
  // Units of placed sections lying within [from, to].
  virtual uint32_t space_used_in(uint32_t from, uint32_t to) const;
  // Units used per display file name ("<no-object>" for sections of none).
  virtual FileToUsageMap report_usage() const;
  // A map of the region for diagnosis, one cell per unit.
  virtual void dump(FILE *file) const;
  virtual int phdr_flags(unsigned id) const;

  bool pack(const SectionPointer &s);
  bool could_pack(const Section &s) const;
  // Asserts the invariants of the placed list (not called by the pipeline).
  void check() const;

  uint32_t get_start() const { return start; }
  uint32_t get_end() const { return end; }
  const std::string &get_name() const { return name; }
  RegionType get_type() const { return type; }
  std::string output_name() const { return name; }
  bool is_code() const { return type == CodeRegion; }
  bool empty() const { return sections.empty(); }
  bool is_overlaid() const { return overlaid; }
  bool has_checksum() const { return has_checksum_section; }
  void set_has_checksum(bool value) { has_checksum_section = value; }
  // The placements in address order, with their addresses.
  const PlacedSectionList &placed() const { return sections; }
  // The biggest gap the gap search finds for alignment power `alignment`
  // within [from, to], leaving the cache alone.
  uint32_t biggest_gap(uint32_t alignment, uint32_t from, uint32_t to) const;
  // Whether every answer in the cache is what a fresh search gives now
  // (not so once a placed section has changed size).
  bool gap_cache_is_current() const;
  // Takes the placements a packer worked out on a copy of placed(), with
  // the same rules: in address order, apart. Empties the cache, as every
  // placement does.
  void replace_placements(PlacedSectionList placements);
  // The region whose placed list holds this one's placements: none for a
  // region that holds its own, the parent for a subregion.
  virtual Region *placement_master() const;
  // The answers the cache holds, oldest first.
  const BiggestGapCache &gap_cache() const { return cache; }

  // The directive that declared the region; unknown for the driver's own.
  SourceLocation declared_at;

protected:
  // Biggest gap for s within [from, to], appended to the cache.
  uint32_t update_cache(const Section &s, uint32_t from, uint32_t to) const;
  // The address mask of the next overlay made from this region.
  uint32_t next_overlay_mask();

  std::string name;
  RegionType type;
  uint32_t start;
  uint32_t end;
  PlacedSectionList sections;
  bool overlaid = false;
  uint32_t next_overlay_id = 1;
  mutable BiggestGapCache cache;
  bool has_checksum_section = false;
};

#endif
