#ifndef VLINK_LINK_REGION_FWD_H
#define VLINK_LINK_REGION_FWD_H

#include "countedpointer.h"

#include <map>
#include <string>
#include <vector>

enum RegionType { CodeRegion = 0, DataRegion = 1, NoLoadRegion = 2 };

class Region;
class SubRegion;
class Overlay;

using RegionPointer = CountedPointer<Region>;
using OverlayPointer = CountedPointer<Overlay>;
using RegionList = std::vector<RegionPointer>;
// Regions, subregions and overlays share one name space, walked in
// byte-wise name order.
using RegionMap = std::map<std::string, RegionPointer>;

#endif
