#ifndef VLINK_LINK_OVERLAYINFOSECTION_FWD_H
#define VLINK_LINK_OVERLAYINFOSECTION_FWD_H

#include "countedpointer.h"

class OverlayInfoSection;
using OverlayInfoSectionPointer = CountedPointer<OverlayInfoSection>;

#endif
