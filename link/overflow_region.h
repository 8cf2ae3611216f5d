#ifndef VLINK_LINK_OVERFLOW_REGION_H
#define VLINK_LINK_OVERFLOW_REGION_H

// The reserved region __Overflow__ of a relaxing link: code that fits
// nowhere before relaxation waits there until the trial relaxation has
// shrunk it and found it a place. A link script may not declare it.

#include "region_fwd.h"

// Its name, which no link script may declare.
inline constexpr char overflow_region_name[] = "__Overflow__";

// Adds the region to `regions` and returns it. A region of that name
// declared by the link script is reported; it leaves the map but may still
// be in segments' lists, so it goes into `detached`, whose regions the
// owner of the model empties at the end as it does those of the map (as
// it must the returned one once it leaves the map).
RegionPointer add_overflow_region(RegionMap &regions, RegionList &detached);

// Takes the region out of `regions` again once the trial relaxation has
// placed every section of it elsewhere; the final script must not name it.
void remove_overflow_region(RegionMap &regions, const RegionPointer &overflow);

#endif
