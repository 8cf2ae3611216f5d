#ifndef VLINK_LINK_SECTION_FWD_H
#define VLINK_LINK_SECTION_FWD_H

#include "block_pool.h"
#include "countedpointer.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>

class Section;
class InputSection;

using SectionPointer = CountedPointer<Section>;
using InputSectionPointer = CountedPointer<InputSection>;
// Lists of sections hold one node per section of the link: from the pool.
using SectionList = std::list<SectionPointer, PoolAllocator<SectionPointer>>;
using InputSectionList = std::list<InputSectionPointer, PoolAllocator<InputSectionPointer>>;
// Display file name to addressable units used, in byte-wise name order.
using FileToUsageMap = std::map<std::string, uint32_t>;

#endif
