#ifndef VLINK_LINK_SUBREGION_H
#define VLINK_LINK_SUBREGION_H

// A named part of a parent region. Its sections are placed in the parent,
// which decides space and writes them into the generated script; the
// subregion keeps its own list for bookkeeping only.

#include "region.h"

class SubRegion : public Region {
public:
  // Reports bounds outside the parent's; the subregion is built anyway.
  SubRegion(const RegionPointer &master, const std::string &name, uint32_t start, uint32_t end);
  ~SubRegion() override;

  void output_decl(const std::string &indent, FILE *out) override;
  void output_numbered_sections(const std::string &indent, FILE *out) override;
  void output_sections(const std::string &indent, FILE *out) override;
  bool really_pack(const SectionPointer &s) override;
  bool pack_in(const SectionPointer &s, uint32_t from, uint32_t to, uint32_t &address) override;
  bool could_pack_in(const Section &s, uint32_t from, uint32_t to) const override;
  OverlayPointer new_overlay(const std::string &name, unsigned bits) override;
  bool output_phdr(const std::string &indent, unsigned id, FILE *out) override;
  SectionList get_sections() const override;
  SectionList clear() override;
  void output_phdr_lookup_entry(const std::string &indent, FILE *out) override;
  int32_t guesstimate_free_space_after_relax() const override;
  uint32_t space_used_in(uint32_t from, uint32_t to) const override;
  FileToUsageMap report_usage() const override;
  void dump(FILE *file) const override;

  const RegionPointer &get_master() const { return master; }
  Region *placement_master() const override;

private:
  RegionPointer master;
};

#endif
