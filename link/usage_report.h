#ifndef VLINK_LINK_USAGE_REPORT_H
#define VLINK_LINK_USAGE_REPORT_H

// The memory usage report of --map: for every region that holds anything,
// the addressable units each input file occupies in it and the region's
// total, from the driver's own placement.

#include "region_fwd.h"

#include <cstdio>

struct LinkScript;

// Writes the report of every region of `regions`, in name order, to `out`.
// A region with nothing placed in it, and every subregion (whose sections
// are counted in its parent), writes nothing.
void write_usage_report(const RegionMap &regions, FILE *out);

// The report of the link on standard output. After a relaxing link the
// figures are the sizes of the last packing, not the final ones, and a
// warning says so first. 0, or the system's error number when standard
// output could not be written.
int print_usage_report(const LinkScript &linkscript, bool relax);

#endif
