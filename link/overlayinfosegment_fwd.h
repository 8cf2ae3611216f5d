#ifndef VLINK_LINK_OVERLAYINFOSEGMENT_FWD_H
#define VLINK_LINK_OVERLAYINFOSEGMENT_FWD_H

#include "countedpointer.h"

class OverlayInfoSegment;
using OverlayInfoSegmentPointer = CountedPointer<OverlayInfoSegment>;

#endif
