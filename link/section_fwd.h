#ifndef VLINK_LINK_SECTION_FWD_H
#define VLINK_LINK_SECTION_FWD_H

#include "countedpointer.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>

class Section;
class InputSection;

using SectionPointer = CountedPointer<Section>;
using InputSectionPointer = CountedPointer<InputSection>;
using SectionList = std::list<SectionPointer>;
using InputSectionList = std::list<InputSectionPointer>;
// Display file name to addressable units used, in byte-wise name order.
using FileToUsageMap = std::map<std::string, uint32_t>;

#endif
