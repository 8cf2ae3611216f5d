#ifndef VLINK_LINK_FAST_PACKER_H
#define VLINK_LINK_FAST_PACKER_H

// The fast packer behind pack_sections (fast_packer.cpp explains how it
// gives the plain packer's answers).

#include "region_fwd.h"
#include "section_fwd.h"

// pack_sections in about n log n. False, with nothing changed, when the
// regions are in a state its trees cannot mirror: the plain packer must
// do the work then.
bool pack_sections_fast(SectionList &sections, const RegionPointer &overflow);

#endif
