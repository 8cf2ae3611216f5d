// Reading a link script: the actions of the grammar's rules, the checks
// they make against what is already known, and the runtime hooks that
// print lexical and syntax errors with the user's file and line.
#include "parser_handlers.h"

#include "linkparse.h"

#include "architecture.h"
#include "check.h"
#include "dspinfo.h"
#include "fatal.h"
#include "overlay.h"
#include "subregion.h"
#include "warn.h"
#include "whole_file.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <memory>

// The generated lexer and parser come last: their headers define the token
// types as macros (EOL, SYMBOL, WS, and EOF as the runtime's end of input).
#include "linkscriptLexer.h"
#include "linkscriptParser.h"

// ------------------------------------------------------------ tokens

std::string token_text(pANTLR3_COMMON_TOKEN token) {
  if (!token || token->getType(token) == ANTLR3_TOKEN_EOF)
    return std::string();
  pANTLR3_STRING text = token->getText(token);
  if (!text || !text->chars)
    return std::string();
  return std::string(reinterpret_cast<const char *>(text->chars), text->len);
}

// Entries 0 to 30 of the parser's token-name table: the runtime's four,
// then the types 4 to 30 of the grammar's vocabulary.
static constexpr ANTLR3_UINT32 token_name_count = 31;

static const char *token_name(pANTLR3_UINT8 *token_names, ANTLR3_UINT32 type) {
  if (!token_names || type >= token_name_count)
    return nullptr;
  return reinterpret_cast<const char *>(token_names[type]);
}

// ------------------------------------------------------------ addresses

// The low `bits` bits set; all 32 (and more) for widths of 32 and over.
static uint64_t low_bits(int bits) {
  if (bits <= 0)
    return 0;
  if (bits >= 64)
    return ~uint64_t(0);
  return (uint64_t(1) << bits) - 1;
}

uint32_t canonise_address(const velarchinfo &arch, uint32_t address) {
  const int address_width = arch.address_width;
  const int word_width = arch.dm_data_width;
  if (address_width == word_width)
    return address;
  VLINK_ASSERT(address_width <= 24);
  if (address_width <= 0)
    return address;
  bool fits = (address & ~low_bits(address_width)) == 0;
  bool top_bit = (address >> (address_width - 1)) & 1;
  if (fits && top_bit)
    address |= static_cast<uint32_t>(low_bits(word_width) & ~low_bits(address_width));
  return address;
}

static bool address_fits(const velarchinfo &arch, uint32_t address) {
  const int address_width = arch.address_width;
  const int word_width = arch.dm_data_width;
  uint64_t mask = low_bits(word_width < 32 ? word_width : 32);
  if (address & ~mask)
    return false;
  if (address_width == word_width || address_width <= 0 || address_width > word_width)
    return true;
  // Bits address_width-1 to word_width-1 must all be equal.
  uint64_t extension = (uint64_t(address) >> (address_width - 1)) &
                       low_bits(word_width - address_width + 1);
  return extension == 0 || extension == low_bits(word_width - address_width + 1);
}

void validate_addresses(const velarchinfo &arch, const std::string &chip_name,
                        const std::string &name, uint32_t start, uint32_t end) {
  if (start > end)
    fatal("region `%s' has start address after end address", name.c_str());
  const struct {
    const char *which;
    uint32_t address;
  } checks[] = {{"start", start}, {"end", end}};
  for (const auto &check : checks)
    if (!address_fits(arch, check.address))
      fatal("region `%s' has %s address too wide for this arch [%s], address is 0x%06lx but "
            "should be only %d bits wide",
            name.c_str(), check.which, chip_name.c_str(),
            static_cast<unsigned long>(check.address), arch.address_width);
}

// Canonises then validates a region's bounds on the script's architecture.
static void check_region_bounds(const LinkScript &linkscript, const std::string &name,
                                uint32_t &start, uint32_t &end) {
  const velarchinfo &arch = *architecture_for_chip(linkscript.chip_name);
  start = canonise_address(arch, start);
  end = canonise_address(arch, end);
  validate_addresses(arch, linkscript.chip_name, name, start, end);
}

// ------------------------------------------------------------ handlers

// Where the user wrote physical line `line`; nothing for line 0.
static SourceLocation location_of(uint32_t line) {
  return line ? lineinfo_location(line) : SourceLocation();
}

// A region name used where no region of that name has been declared yet.
static void note_undeclared_region(LinkScript &linkscript, const std::string &name,
                                   uint32_t line) {
  if (line)
    linkscript.undeclared_regions.push_back({name, location_of(line)});
}

void ensure_chipname(const LinkScript &linkscript) {
  if (linkscript.chip_name.empty())
    fatal("Linkscript contains directives before seeing chipname.");
}

void handle_chipname(LinkScript &linkscript, const std::string &name, uint32_t line) {
  if (!linkscript.chip_name.empty())
    error("Chip architecture already specified.");
  linkscript.chip_at = location_of(line);
  std::string lower = name;
  for (char &c : lower)
    c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  linkscript.chip_name = lower;
}

void handle_region(LinkScript &linkscript, const std::string &name, uint32_t start, uint32_t end,
                   RegionType type, uint32_t line) {
  ensure_chipname(linkscript);
  if (linkscript.regions.count(name)) {
    error("Re-defining region '%s'.", name.c_str());
    return;
  }
  check_region_bounds(linkscript, name, start, end);
  RegionPointer created(new Region(name, start, end, type));
  created->declared_at = location_of(line);
  linkscript.regions[name] = created;
}

void handle_subregion(LinkScript &linkscript, const std::string &name, const std::string &region,
                      uint32_t start, uint32_t end, uint32_t line) {
  ensure_chipname(linkscript);
  if (linkscript.regions.count(name))
    error("Re-defining region '%s'.", name.c_str());
  auto parent = linkscript.regions.find(region);
  if (parent == linkscript.regions.end()) {
    error("Subregion '%s' refers to undefined region '%s'.", name.c_str(), region.c_str());
    note_undeclared_region(linkscript, region, line);
    return;
  }
  check_region_bounds(linkscript, name, start, end);
  // The parent's pointer is copied first: the new entry may replace it.
  RegionPointer master = parent->second;
  RegionPointer created(new SubRegion(master, name, start, end));
  created->declared_at = location_of(line);
  linkscript.regions[name] = created;
}

void handle_overlay(LinkScript &linkscript, const std::string &name, const std::string &region,
                    uint32_t bits, uint32_t line) {
  if (linkscript.regions.count(name))
    error("Re-defining overlay '%s'.", name.c_str());
  auto parent = linkscript.regions.find(region);
  if (parent == linkscript.regions.end()) {
    error("Region '%s' has not been declared.", region.c_str());
    note_undeclared_region(linkscript, region, line);
    return;
  }
  RegionPointer master = parent->second;
  OverlayPointer overlay = master->new_overlay(name, bits);
  if (overlay) {
    overlay->declared_at = location_of(line);
    linkscript.regions[name] = overlay;
  }
}

RegionListS *new_regionlist() { return new RegionListS; }

OptionListS *new_optionlist() { return new OptionListS; }

void add_region(LinkScript &linkscript, RegionListS *list, const std::string &name,
                uint32_t line) {
  auto found = linkscript.regions.find(name);
  if (found == linkscript.regions.end()) {
    error("Region '%s' has not been declared.", name.c_str());
    note_undeclared_region(linkscript, name, line);
    return;
  }
  if (list)
    list->list.push_back(found->second);
}

void add_option(OptionListS *list, SegmentOption option) {
  if (list)
    list->list.push_back(option);
}

void handle_segment(LinkScript &linkscript, const std::string &name, uint32_t priority,
                    OptionListS *options, RegionListS *regions, int override, uint32_t line) {
  std::unique_ptr<OptionListS> own_options(options);
  std::unique_ptr<RegionListS> own_regions(regions);
  const OptionList no_options;
  const RegionList no_regions;
  const OptionList &option_list = options ? options->list : no_options;
  const RegionList &region_list = regions ? regions->list : no_regions;

  const bool declared = linkscript.segments.count(name) != 0;
  if (!override && declared)
    error("Re-defining segment '%s'.", name.c_str());
  if (override && !declared && line)
    linkscript.overrides_of_nothing.push_back({name, location_of(line)});
  SegmentPointer created(new Segment(name, priority, option_list, region_list));
  created->declared_at = location_of(line);
  linkscript.segments[name] = created;
  for (const RegionPointer &region : region_list)
    if (region->is_overlaid())
      error("In segment '%s', overlay window '%s' is used directly.", name.c_str(),
            region->get_name().c_str());
}

void handle_overlay_segment(LinkScript &linkscript, uint32_t priority, OptionListS *options,
                            RegionListS *regions, int override, uint32_t line) {
  std::unique_ptr<OptionListS> own_options(options);
  std::unique_ptr<RegionListS> own_regions(regions);
  const OptionList no_options;
  const RegionList no_regions;

  if (!override && linkscript.overlayInfoSegment)
    error("Re-defining overlay info segment.");
  if (override && !linkscript.overlayInfoSegment && line)
    linkscript.overrides_of_nothing.push_back({"(overlay info)", location_of(line)});
  linkscript.overlayInfoSegment = OverlayInfoSegmentPointer(
      new OverlayInfoSegment("(overlay info)", priority, options ? options->list : no_options,
                             regions ? regions->list : no_regions));
  linkscript.overlayInfoSegment->declared_at = location_of(line);
}

void handle_start(LinkScript &linkscript, const std::string &symbol, uint32_t line) {
  if (!linkscript.entry_point.empty())
    error("Entry point already specified.");
  linkscript.entry_point = symbol;
  linkscript.start_at = location_of(line);
}

void handle_image_checksum_region(LinkScript &linkscript, const std::string &symbol) {
  if (!linkscript.image_checksum_region.empty())
    error("Destination region for image checksum symbol already specified.");
  linkscript.image_checksum_region = symbol;
}

// ------------------------------------------------------------ error hooks

// The location prefix of a message about physical line `line`. Before the
// first marker (only line 1 of a file) the name of the parsed file stands
// in for the marker's.
static void print_location(ANTLR3_UINT32 line, pANTLR3_STRING stream_name) {
  const char *file = nullptr;
  uint32_t logical = lineinfo_current(line, file);
  if (!file)
    file = stream_name && stream_name->chars ? reinterpret_cast<const char *>(stream_name->chars)
                                              : "<unknown>";
  note("%s:%lu: ", file, static_cast<unsigned long>(logical));
}

// The message of step 2 for the kinds whose text is fixed; the runtime's
// own for the others.
static const char *kind_message(pANTLR3_EXCEPTION ex) {
  switch (ex->type) {
  case ANTLR3_RECOGNITION_EXCEPTION:
  case ANTLR3_MISMATCHED_TOKEN_EXCEPTION:
  case ANTLR3_MISMATCHED_SET_EXCEPTION:
  case ANTLR3_EARLY_EXIT_EXCEPTION:
    return "Unexpected token";
  case ANTLR3_NO_VIABLE_ALT_EXCEPTION:
    return "";
  case ANTLR3_UNWANTED_TOKEN_EXCEPTION:
    return "Extraneous token";
  case ANTLR3_MISSING_TOKEN_EXCEPTION:
    return "Missing token";
  default:
    return ex->message ? static_cast<const char *>(ex->message) : "";
  }
}

// The names of the expected set, in type order, eight at most.
static void print_expected_set(pANTLR3_EXCEPTION ex, pANTLR3_UINT8 *token_names) {
  if (!ex->expectingSet)
    return;
  pANTLR3_BITSET expected = antlr3BitsetLoad(static_cast<pANTLR3_BITSET_LIST>(ex->expectingSet));
  if (!expected)
    return;
  if (expected->size(expected) > 0) {
    note(" : unexpected input.\n  expected one of : ");
    unsigned printed = 0;
    ANTLR3_UINT32 bits = expected->numBits(expected);
    for (ANTLR3_UINT32 type = 1; type < bits && printed < 8; ++type) {
      if (!expected->isMember(expected, type))
        continue;
      const char *name = token_name(token_names, type);
      note("%s%s", printed ? ", " : "", name ? name : "<unknown>");
      ++printed;
    }
    note("\n");
  }
  expected->free(expected);
}

void displayRecognitionError(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_UINT8 *tokenNames) {
  pANTLR3_EXCEPTION ex = recognizer->state->exception;
  if (ex->streamName)
    print_location(ex->line, ex->streamName);
  note("Error %d : %s", static_cast<int>(ex->type), kind_message(ex));
  VLINK_ASSERT(recognizer->type == ANTLR3_TYPE_PARSER);

  // Never ask the end-of-input token for its text: the runtime leaves it
  // unset.
  pANTLR3_COMMON_TOKEN token = static_cast<pANTLR3_COMMON_TOKEN>(ex->token);
  if (token) {
    if (token->getType(token) == ANTLR3_TOKEN_EOF) {
      note(" at end of file");
    } else {
      pANTLR3_STRING text = token->getText(token);
      if (text && text->chars)
        note(" near '%s'", reinterpret_cast<const char *>(text->chars));
    }
  }

  const bool at_eof = ex->expecting == ANTLR3_TOKEN_EOF;
  const char *expected = token_name(tokenNames, ex->expecting);
  switch (ex->type) {
  case ANTLR3_RECOGNITION_EXCEPTION:
    note(" : syntax error.");
    break;
  case ANTLR3_MISMATCHED_TOKEN_EXCEPTION:
    if (tokenNames && at_eof)
      note(" : expected <EOF>.");
    else if (expected)
      note(" : expected '%s'.", expected);
    else
      note(" : syntax error.");
    break;
  case ANTLR3_NO_VIABLE_ALT_EXCEPTION:
    note(" : cannot match to any predicted input.");
    break;
  case ANTLR3_MISMATCHED_SET_EXCEPTION:
    print_expected_set(ex, tokenNames);
    break;
  case ANTLR3_EARLY_EXIT_EXCEPTION:
    note(" : missing elements.");
    break;
  case ANTLR3_UNWANTED_TOKEN_EXCEPTION:
    if (tokenNames && at_eof)
      note(" : Extraneous input - expected <EOF>.");
    else if (expected)
      note(" : Extraneous input - expected %s.", expected);
    else
      note(" : Extraneous input.");
    break;
  case ANTLR3_MISSING_TOKEN_EXCEPTION:
    if (tokenNames && at_eof)
      note(" : Missing <EOF>.");
    else if (expected)
      note(" : Missing '%s'.", expected);
    else
      note(" : Missing token.");
    break;
  default:
    note(" : syntax not recognized.");
    break;
  }
  note("\n");
}

void displayLexerRecognitionError(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_UINT8 *) {
  ++error_count;
  pANTLR3_EXCEPTION ex = recognizer->state->exception;
  pANTLR3_LEXER lexer = static_cast<pANTLR3_LEXER>(recognizer->super);
  print_location(ex->line, lexer && lexer->input ? lexer->input->fileName : nullptr);
  note("Error: lexer error ");
  if (ex->c == ANTLR3_CHARSTREAM_EOF) {
    note(": unexpected end of input.\n");
    return;
  }
  unsigned c = static_cast<unsigned>(ex->c);
  if (c < 256 && isprint(static_cast<int>(c)))
    note("near '%c'\n", static_cast<int>(c));
  else
    note("near char(%#02X)\n", c & 0xFF);
}

void lexer_reportError(pANTLR3_BASE_RECOGNIZER recognizer) {
  ++recognizer->state->errorCount;
  recognizer->displayRecognitionError(recognizer, recognizer->state->tokenNames);
}

void *missing_token(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_INT_STREAM istream,
                    pANTLR3_EXCEPTION, ANTLR3_UINT32 expected_type, pANTLR3_BITSET_LIST) {
  pANTLR3_TOKEN_STREAM tokens = static_cast<pANTLR3_TOKEN_STREAM>(istream->super);
  pANTLR3_LEXER lexer = static_cast<pANTLR3_LEXER>(tokens->tokenSource->super);
  pANTLR3_INPUT_STREAM input = lexer->input;

  // Located at the token after the gap; at the end of the input at the one
  // before it, or at the end itself when there is none.
  pANTLR3_COMMON_TOKEN current = tokens->_LT(tokens, 1);
  if (current->getType(current) == ANTLR3_TOKEN_EOF) {
    pANTLR3_COMMON_TOKEN before = tokens->_LT(tokens, -1);
    if (before)
      current = before;
  }

  // Made by the recognizer's own factory, which the parser frees with it.
  if (!recognizer->state->tokFactory)
    recognizer->state->tokFactory = antlr3TokenFactoryNew(input);
  pANTLR3_COMMON_TOKEN token =
      recognizer->state->tokFactory->newToken(recognizer->state->tokFactory);
  token->setLine(token, current->getLine(current));
  token->setCharPositionInLine(token, current->getCharPositionInLine(current));
  token->setChannel(token, ANTLR3_TOKEN_DEFAULT_CHANNEL);
  token->setType(token, expected_type);
  token->input = input;

  const char *name = expected_type == ANTLR3_TOKEN_EOF
                         ? "<EOF>"
                         : token_name(recognizer->state->tokenNames, expected_type);
  std::string text = std::string("<missing ") + (name ? name : "<invalid>") + ">";
  // The text lives in the input's string factory, freed with the input.
  token->setText(token, input->strFactory->newStr8(
                            input->strFactory,
                            reinterpret_cast<pANTLR3_UINT8>(const_cast<char *>(text.c_str()))));
  return token;
}

// ------------------------------------------------------------ parse_file

// Frees the runtime's objects of one parse, also when a fatal error
// unwinds through the parse in the fuzzing build.
struct InputCloser {
  void operator()(pANTLR3_INPUT_STREAM input) const { input->close(input); }
};
struct LexerFreer {
  void operator()(plinkscriptLexer lexer) const { lexer->free(lexer); }
};
struct TokensFreer {
  void operator()(pANTLR3_COMMON_TOKEN_STREAM tokens) const { tokens->free(tokens); }
};
struct ParserFreer {
  void operator()(plinkscriptParser parser) const { parser->free(parser); }
};

// The upper-cased lookahead (toupper), the lexer's messages (isprint) and
// the chip name (tolower) classify bytes with the C library, which follows
// the locale: in a Turkish one "chip" would not even be a keyword. The
// language is defined on the C locale's classes, so the parse runs in it
// whatever locale the program has set.
class CLocaleScope {
public:
  CLocaleScope()
      : c_locale_(newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0))),
        previous_(c_locale_ ? uselocale(c_locale_) : static_cast<locale_t>(0)) {}
  ~CLocaleScope() {
    if (c_locale_) {
      uselocale(previous_);
      freelocale(c_locale_);
    }
  }
  CLocaleScope(const CLocaleScope &) = delete;
  CLocaleScope &operator=(const CLocaleScope &) = delete;

private:
  locale_t c_locale_;
  locale_t previous_;
};

void parse_file(const std::string &filename, LinkScript &linkscript) {
  CLocaleScope c_locale;
  lineinfo_register(1, "1", filename.c_str());

  // The whole file as 8-bit characters, of at most 2**32 - 1 bytes (the
  // runtime's lengths are 32 bits). Reading it here rather than through the
  // runtime's file stream turns a directory or a file that shrinks while it
  // is read into "cannot open" instead of unset input.
  std::string contents;
  if (!fileio::read_whole_file(filename, contents, 0xFFFFFFFFu)) {
    error("Could not open link script %s", filename.c_str());
    return;
  }
  // Declared in this order so that they are freed in the reverse one:
  // parser, token stream, lexer, input.
  std::unique_ptr<ANTLR3_INPUT_STREAM, InputCloser> input(antlr3StringStreamNew(
      reinterpret_cast<pANTLR3_UINT8>(contents.data()), ANTLR3_ENC_8BIT,
      static_cast<ANTLR3_UINT32>(contents.size()),
      reinterpret_cast<pANTLR3_UINT8>(const_cast<char *>(filename.c_str()))));
  if (!input) {
    error("Could not open link script %s", filename.c_str());
    return;
  }
  // Upper-cased lookahead is sound on this 8-bit stream only.
  input->setUcaseLA(input.get(), ANTLR3_TRUE);

  std::unique_ptr<linkscriptLexer, LexerFreer> lexer(linkscriptLexerNew(input.get()));
  if (!lexer) {
    error("Failed to allocate space for lexer.");
    return;
  }
  pANTLR3_BASE_RECOGNIZER lexer_rec = lexer->pLexer->rec;
  lexer_rec->displayRecognitionError = displayLexerRecognitionError;

  std::unique_ptr<ANTLR3_COMMON_TOKEN_STREAM, TokensFreer> tokens(
      antlr3CommonTokenStreamSourceNew(ANTLR3_SIZE_HINT, TOKENSOURCE(lexer.get())));
  if (!tokens) {
    error("Failed to allocate space for lexer token stream.");
    return;
  }

  std::unique_ptr<linkscriptParser, ParserFreer> parser(linkscriptParserNew(tokens.get()));
  if (!parser) {
    error("Failed to allocate space for parser.");
    return;
  }
  pANTLR3_BASE_RECOGNIZER parser_rec = parser->pParser->rec;
  parser_rec->displayRecognitionError = displayRecognitionError;
  parser_rec->getMissingSymbol = missing_token;
  lexer_rec->reportError = lexer_reportError;

  parser->linkscript(parser.get(), &linkscript);
  error_count += static_cast<int>(parser_rec->state->errorCount);
  error_count += static_cast<int>(lexer_rec->state->errorCount);
}
