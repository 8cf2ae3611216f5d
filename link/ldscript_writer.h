#ifndef VLINK_LINK_LDSCRIPT_WRITER_H
#define VLINK_LINK_LDSCRIPT_WRITER_H

// The linker scripts the driver writes for vld: the prelink script (every
// section an output section of its own, no memory layout), the trial script
// (the packing result, one numbered output section per placed section) and
// the final script (the packing result grouped into output sections per
// region). The caller opens and closes the stream.

#include "linkscript.h"
#include "region_fwd.h"
#include "section_fwd.h"

#include <cstdint>
#include <cstdio>
#include <string>

// Writes a trial (for_relax true, final false) or final (for_relax false,
// final true) script. Marks the region named by image_checksum_region as
// holding the checksum; when there is no such region, an error is counted
// and the rest of the script is still written.
void output_linkscript(const LinkScript &linkscript, FILE *out, uint32_t crc, bool for_relax,
                       bool final);

// Writes the prelink script: every region symbol 0 and every section of
// `sections` (in list order) in a numbered output section of its own.
void output_prelinkscript(const std::string &chip_name, const std::string &entry_point,
                          const RegionMap &regions, const SectionList &sections, FILE *out);

#endif
