#ifndef VLINK_LINK_SEGMENT_FWD_H
#define VLINK_LINK_SEGMENT_FWD_H

#include "countedpointer.h"

#include <map>
#include <string>
#include <vector>

enum SegmentOption { Circular = 0, Balanced = 1, Keep = 2 };

class Segment;

using SegmentPointer = CountedPointer<Segment>;
using OptionList = std::vector<SegmentOption>;
using SegmentMap = std::map<std::string, SegmentPointer>;

#endif
