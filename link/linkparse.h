#ifndef VLINK_LINK_LINKPARSE_H
#define VLINK_LINK_LINKPARSE_H

// What the generated link-script parser and the handlers of its actions
// share: the LinkScript being filled, the lists a segment directive
// gathers, and the handler functions (link/parser_handlers.cpp).

#include "lineinfo.h"
#include "overlayinfosegment.h"
#include "region.h"
#include "segment.h"

#include <antlr3.h>

#include <cstdint>
#include <string>

// The memory model one link script describes; owned by the caller of
// parse_file and filled in place, directive by directive.
struct LinkScript {
  std::string chip_name;  // lower case; empty until "CHIP"
  SegmentMap segments;
  RegionMap regions;      // regions, subregions and overlays: one name space
  OverlayInfoSegmentPointer overlayInfoSegment; // «SEGMENT (OVERLAY INFO) ...»
  std::string entry_point;
  std::string image_checksum_region;
};

// Gathered while a segment directive is read; the segment handlers take
// ownership and delete them.
struct RegionListS {
  RegionList list;
};
struct OptionListS {
  OptionList list;
};

void handle_chipname(LinkScript &linkscript, const std::string &name);
void handle_region(LinkScript &linkscript, const std::string &name, uint32_t start, uint32_t end,
                   RegionType type);
void handle_subregion(LinkScript &linkscript, const std::string &name, const std::string &region,
                      uint32_t start, uint32_t end);
void handle_overlay(LinkScript &linkscript, const std::string &name, const std::string &region,
                    uint32_t bits);
void handle_segment(LinkScript &linkscript, const std::string &name, uint32_t priority,
                    OptionListS *options, RegionListS *regions, int override);
void handle_overlay_segment(LinkScript &linkscript, uint32_t priority, OptionListS *options,
                            RegionListS *regions, int override);
void handle_start(LinkScript &linkscript, const std::string &symbol);
void handle_image_checksum_region(LinkScript &linkscript, const std::string &symbol);

RegionListS *new_regionlist();
OptionListS *new_optionlist();
void add_region(LinkScript &linkscript, RegionListS *list, const std::string &name);
void add_option(OptionListS *list, SegmentOption option);

// The value of a number as written (decimal, or hexadecimal after "0x"),
// limited to 32 bits. Malformed or too large numbers are counted errors;
// the value converted is returned all the same.
uint32_t parse_number(const std::string &text);

// The text of a token as written; empty for none and for the end of input,
// whose text the runtime never sets up.
std::string token_text(pANTLR3_COMMON_TOKEN token);

#endif
