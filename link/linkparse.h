#ifndef VLINK_LINK_LINKPARSE_H
#define VLINK_LINK_LINKPARSE_H

// What the generated link-script parser and the handlers of its actions
// share: the lists a segment directive gathers, the handler functions
// (link/parser_handlers.cpp) that fill the LinkScript, and the runtime's
// hooks that the handlers replace. The only header of the driver that
// includes the parser runtime: the model and the stages after parsing
// stay below it.

#include "lineinfo.h"
#include "linkscript.h"
#include "linkscript_number.h"

#include <antlr3.h>

#include <cstdint>
#include <string>

// Gathered while a segment directive is read; the segment handlers take
// ownership and delete them.
struct RegionListS {
  RegionList list;
};
struct OptionListS {
  OptionList list;
};

// `line` is the physical line of the directive's name in the parsed text;
// the model records it, through the line markers, as the user's file and
// line (SourceLocation). 0 records nothing.
void handle_chipname(LinkScript &linkscript, const std::string &name, uint32_t line = 0);
void handle_region(LinkScript &linkscript, const std::string &name, uint32_t start, uint32_t end,
                   RegionType type, uint32_t line = 0);
void handle_subregion(LinkScript &linkscript, const std::string &name, const std::string &region,
                      uint32_t start, uint32_t end, uint32_t line = 0);
void handle_overlay(LinkScript &linkscript, const std::string &name, const std::string &region,
                    uint32_t bits, uint32_t line = 0);
void handle_segment(LinkScript &linkscript, const std::string &name, uint32_t priority,
                    OptionListS *options, RegionListS *regions, int override, uint32_t line = 0);
void handle_overlay_segment(LinkScript &linkscript, uint32_t priority, OptionListS *options,
                            RegionListS *regions, int override, uint32_t line = 0);
void handle_start(LinkScript &linkscript, const std::string &symbol, uint32_t line = 0);
void handle_image_checksum_region(LinkScript &linkscript, const std::string &symbol);

RegionListS *new_regionlist();
OptionListS *new_optionlist();
void add_region(LinkScript &linkscript, RegionListS *list, const std::string &name,
                uint32_t line = 0);
void add_option(OptionListS *list, SegmentOption option);

// The text of a token as written; empty for none and for the end of input,
// whose text the runtime never sets up.
std::string token_text(pANTLR3_COMMON_TOKEN token);

// The runtime's recognizer hooks that this program replaces: the display of
// parser and lexer errors (with the script's file and line), and the
// lexer's report, which counts and displays every error rather than the
// first one only.
void displayRecognitionError(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_UINT8 *tokenNames);
void displayLexerRecognitionError(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_UINT8 *tokenNames);
void lexer_reportError(pANTLR3_BASE_RECOGNIZER recognizer);

// The token that single-token insertion makes up for a missing one: text
// "<missing NAME>", placed at the token that follows the gap (or at the one
// before it, at the end of the input). Unlike the runtime's own, it copes
// with an input that has no token before the end.
void *missing_token(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_INT_STREAM istream,
                    pANTLR3_EXCEPTION exception, ANTLR3_UINT32 expected_type,
                    pANTLR3_BITSET_LIST follow);

#endif
