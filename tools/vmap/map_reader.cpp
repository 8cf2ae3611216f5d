#include "map_reader.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

// GNU ld's map format, as GNU ld 2.40 writes it (ldlang.c) and vld copies.
//
// The map is a sequence of parts, each opened by a heading on a line of its
// own:
//
//   Archive member included to satisfy reference by file (symbol)
//   Allocating common symbols
//   Discarded input sections
//   Memory Configuration
//   Linker script and memory map
//   Cross Reference Table            (with --cref)
//
// Only the last three matter here. "Memory Configuration" has a title line
// ("Name Origin Length Attributes") and one line per MEMORY region:
//
//   ROM              0x00001000         0x00001000         xr
//
// ending with GNU ld's catch-all region "*default*", which is not a region
// of the script and is left out.
//
// "Linker script and memory map" replays the SECTIONS command. The columns
// are fixed: a name takes the first 16 (SECTION_NAME_MAP_LENGTH), then the
// address ("0x" and 8 or 16 digits, as wide as the target's addresses),
// then the size ("0x" and its digits, right-aligned), then the file. A name
// of 15 or more columns stands alone and its figures go on the next line,
// indented by 16 spaces. The lines:
//
//   .text           0x00001000       0x40               output section, at column 0
//    *(.text)                                           input description (no figures)
//    .text          0x00001000        0x3 a.o           input section
//    *fill*         0x00001003        0xd               padding the linker inserted
//                   0x00001000                _start    symbol defined by the input above
//                   0x00001040                        . = ALIGN (0x20)   assignment
//                   0x00008018        0x4 LONG 0x1234   data statement
//                                     0x258 (size before relaxing)
//   LOAD a.o, OUTPUT(a.out elf32-i386), START GROUP ... script statements
//
// Assignments and symbols look alike; an assignment's text holds " = " (GNU
// ld prints every assignment, compound ones included, as "NAME = VALUE"),
// a symbol name never does. An assignment outside output sections follows
// the last section's lines with no blank line between, so it cannot be told
// from one inside; it is kept with that section, where it takes no space.
// An output section without figures (nothing was placed, or /DISCARD/) is
// kept as not placed. "Discarded input sections" lists input sections in the
// input-section form.
//
// Anything else in the memory map (script statements of other kinds) is
// passed over; a line that has the form of one of the lines above but bad
// figures is an error, and so is a file that opens with no heading.

namespace vmap {

namespace {

const char *const heading_archive = "Archive member included to satisfy reference by file (symbol)";
const char *const heading_as_needed =
    "As-needed library included to satisfy reference by file (symbol)";
const char *const heading_common = "Allocating common symbols";
const char *const heading_discarded = "Discarded input sections";
const char *const heading_memory = "Memory Configuration";
const char *const heading_script = "Linker script and memory map";
const char *const heading_cref = "Cross Reference Table";

enum class Part { Start, Ignored, Discarded, Memory, Script, End };

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

size_t leading_spaces(std::string_view s) {
  size_t n = 0;
  while (n < s.size() && s[n] == ' ')
    ++n;
  return n;
}

// Splits off the next blank-separated word of `s`.
std::string_view next_word(std::string_view &s) {
  s = trim(s);
  size_t end = 0;
  while (end < s.size() && s[end] != ' ' && s[end] != '\t')
    ++end;
  std::string_view word = s.substr(0, end);
  s.remove_prefix(end);
  return word;
}

bool looks_hex(std::string_view w) { return w.size() > 2 && w[0] == '0' && w[1] == 'x'; }

// "0x" and 1 to 16 hexadecimal digits.
bool parse_hex(std::string_view w, uint64_t &value) {
  if (!looks_hex(w) || w.size() > 18)
    return false;
  uint64_t v = 0;
  for (size_t i = 2; i < w.size(); ++i) {
    char c = w[i];
    unsigned d;
    if (c >= '0' && c <= '9')
      d = unsigned(c - '0');
    else if (c >= 'a' && c <= 'f')
      d = unsigned(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      d = unsigned(c - 'A' + 10);
    else
      return false;
    v = v << 4 | d;
  }
  value = v;
  return true;
}

bool is_data_keyword(std::string_view w) {
  return w == "BYTE" || w == "SHORT" || w == "LONG" || w == "QUAD" || w == "SQUAD";
}

// Script statements GNU ld prints at column 0 that are not output sections.
bool is_statement(std::string_view line) {
  static const char *const words[] = {"LOAD ",        "OUTPUT(",   "START GROUP", "END GROUP",
                                      "OUTPUT_FORMAT", "TARGET(",  "INPUT(",      "GROUP(",
                                      "SEARCH_DIR(",  "INSERT ",   "OUTPUT_ARCH("};
  for (const char *w : words)
    if (line.substr(0, std::strlen(w)) == w)
      return true;
  return false;
}

class Reader {
public:
  Reader(std::string_view text, const std::string &path, MapFile &map)
      : text_(text), path_(path), map_(map) {}

  bool run(std::string &error);

private:
  bool next_line(std::string_view &line);
  bool peek_line(std::string_view &line);
  bool fail(const std::string &message);
  bool heading(std::string_view line);
  bool memory_line(std::string_view line);
  bool script_line(std::string_view line);
  bool section_figures(std::string_view rest, std::string_view name, MapItem &item);
  bool continuation(std::string_view &rest);
  bool indented_line(std::string_view line);
  enum class Parsed { Section, Other, Error };
  Parsed parse_input(std::string_view line, MapItem &item);
  std::vector<MapItem> &items();

  std::string_view text_;
  size_t pos_ = 0;
  int line_no_ = 0;
  const std::string &path_;
  MapFile &map_;
  Part part_ = Part::Start;
  bool memory_title_ = false;
  bool seen_memory_ = false, seen_script_ = false;
  size_t current_ = npos; // index into map_.outputs of the section being read
  static constexpr size_t npos = size_t(-1);
  std::string error_;
};

bool Reader::next_line(std::string_view &line) {
  if (pos_ >= text_.size())
    return false;
  size_t end = text_.find('\n', pos_);
  if (end == std::string_view::npos)
    end = text_.size();
  line = text_.substr(pos_, end - pos_);
  if (!line.empty() && line.back() == '\r')
    line.remove_suffix(1);
  pos_ = end + 1;
  ++line_no_;
  return true;
}

bool Reader::peek_line(std::string_view &line) {
  size_t pos = pos_;
  int no = line_no_;
  bool ok = next_line(line);
  pos_ = pos;
  line_no_ = no;
  return ok;
}

bool Reader::fail(const std::string &message) {
  error_ = path_ + ":" + std::to_string(line_no_ ? line_no_ : 1) + ": error: " + message;
  return false;
}

bool Reader::heading(std::string_view line) {
  if (line == heading_archive || line == heading_as_needed || line == heading_common) {
    part_ = Part::Ignored;
  } else if (line == heading_discarded) {
    part_ = Part::Discarded;
  } else if (line == heading_memory) {
    if (seen_memory_)
      return fail("a second \"Memory Configuration\"");
    part_ = Part::Memory;
    seen_memory_ = true;
  } else if (line == heading_script) {
    if (!seen_memory_)
      return fail("\"Linker script and memory map\" before \"Memory Configuration\"");
    if (seen_script_)
      return fail("a second \"Linker script and memory map\"");
    part_ = Part::Script;
    seen_script_ = true;
  } else if (line == heading_cref) {
    part_ = Part::End;
  } else {
    return false;
  }
  return true;
}

bool Reader::memory_line(std::string_view line) {
  std::string_view rest = line;
  std::string_view name = next_word(rest);
  if (!memory_title_) {
    if (name != "Name")
      return fail("expected the title line \"Name Origin Length Attributes\"");
    memory_title_ = true;
    return true;
  }
  std::string_view origin = next_word(rest), length = next_word(rest);
  std::string_view attributes = trim(rest);
  MapRegion r;
  r.name = std::string(name);
  r.line = line_no_;
  if (!parse_hex(origin, r.origin))
    return fail("bad origin `" + std::string(origin) + "' of memory region `" + r.name + "'");
  if (!parse_hex(length, r.length))
    return fail("bad length `" + std::string(length) + "' of memory region `" + r.name + "'");
  if (attributes.find(' ') != std::string_view::npos)
    return fail("bad attributes `" + std::string(attributes) + "' of memory region `" + r.name +
                "'");
  r.attributes = std::string(attributes);
  if (r.name != "*default*")
    map_.regions.push_back(std::move(r));
  return true;
}

std::vector<MapItem> &Reader::items() {
  return current_ != npos ? map_.outputs[current_].items : map_.assignments;
}

// The figures of a name whose line is too long: the next line, indented,
// starting with an address and a size (and no data keyword).
bool Reader::continuation(std::string_view &rest) {
  std::string_view next;
  if (!peek_line(next) || leading_spaces(next) < 16)
    return false;
  std::string_view probe = next;
  std::string_view a = next_word(probe), s = next_word(probe);
  std::string_view third = next_word(probe);
  if (!looks_hex(a) || !looks_hex(s) || is_data_keyword(third))
    return false;
  next_line(next);
  rest = next;
  return true;
}

// "0xADDRESS 0xSIZE FILE..." after an input section's name.
bool Reader::section_figures(std::string_view rest, std::string_view name, MapItem &item) {
  std::string_view a = next_word(rest), s = next_word(rest);
  item.name = std::string(name);
  if (!parse_hex(a, item.address))
    return fail("bad address `" + std::string(a) + "' of section `" + item.name + "'");
  if (!parse_hex(s, item.size))
    return fail("bad size `" + std::string(s) + "' of section `" + item.name + "'");
  item.file = std::string(trim(rest));
  return true;
}

// " NAME 0xADDRESS 0xSIZE FILE", possibly wrapped: an input section (or
// *fill*), or Other for an input description such as " *(.text .text.*)",
// or Error for bad figures (reported).
Reader::Parsed Reader::parse_input(std::string_view line, MapItem &item) {
  std::string_view rest = line;
  std::string_view name = next_word(rest);
  item.line = line_no_;
  item.kind = name == "*fill*" ? MapItem::Fill : MapItem::Input;
  std::string_view probe = rest;
  std::string_view first = next_word(probe);
  if (first.empty()) {
    if (!continuation(rest))
      return Parsed::Other;
  } else if (!looks_hex(first)) {
    return Parsed::Other;
  }
  if (!section_figures(rest, name, item))
    return Parsed::Error;
  if (item.kind == MapItem::Fill)
    item.file.clear(); // the fill pattern, when printed
  return Parsed::Section;
}

// A line indented by 16 or more spaces: a symbol, an assignment, a data
// statement or a size before relaxation.
bool Reader::indented_line(std::string_view line) {
  std::string_view rest = trim(line);
  static const std::string_view before = "(size before relaxing)";
  if (rest.size() > before.size() && rest.substr(rest.size() - before.size()) == before) {
    std::string_view w = next_word(rest);
    uint64_t size;
    if (!parse_hex(w, size))
      return fail("bad size `" + std::string(w) + "' before relaxing");
    std::vector<MapItem> &list = items();
    if (!list.empty() && list.back().kind == MapItem::Input)
      list.back().size_before_relax = size;
    return true;
  }
  MapItem item;
  item.line = line_no_;
  std::string_view value = next_word(rest);
  std::string_view text = trim(rest);
  if (text.find(" = ") != std::string_view::npos || text.find("= ") == 0) {
    item.kind = MapItem::Assignment;
    item.name = std::string(text);
    item.has_value = parse_hex(value, item.address);
    items().push_back(std::move(item));
    return true;
  }
  if (!looks_hex(value))
    return true; // "[!provide]" and other forms without a value
  if (!parse_hex(value, item.address))
    return fail("bad address `" + std::string(value) + "'");
  std::string_view probe = rest;
  std::string_view size = next_word(probe), keyword = next_word(probe);
  if (looks_hex(size) && is_data_keyword(keyword)) {
    item.kind = MapItem::Data;
    if (!parse_hex(size, item.size))
      return fail("bad size `" + std::string(size) + "' of a " + std::string(keyword) +
                  " statement");
    item.name = std::string(keyword);
  } else {
    item.kind = MapItem::Symbol;
    item.name = std::string(text);
  }
  items().push_back(std::move(item));
  return true;
}

bool Reader::script_line(std::string_view line) {
  if (trim(line).empty())
    return true;
  size_t indent = leading_spaces(line);
  if (indent == 0 && line[0] != '\t') {
    if (is_statement(line)) {
      return true;
    }
    // An output section: "NAME [0xADDRESS 0xSIZE [load address 0xLMA]]".
    std::string_view rest = line;
    std::string_view name = next_word(rest);
    MapOutputSection os;
    os.name = std::string(name);
    os.line = line_no_;
    std::string_view probe = rest;
    if (next_word(probe).empty() && !continuation(rest)) {
      map_.outputs.push_back(std::move(os));
      current_ = map_.outputs.size() - 1;
      return true;
    }
    std::string_view a = next_word(rest), s = next_word(rest);
    if (!parse_hex(a, os.address))
      return fail("bad address `" + std::string(a) + "' of output section `" + os.name + "'");
    if (!parse_hex(s, os.size))
      return fail("bad size `" + std::string(s) + "' of output section `" + os.name + "'");
    os.placed = true;
    map_.outputs.push_back(std::move(os));
    current_ = map_.outputs.size() - 1;
    return true;
  }
  if (indent == 1) {
    MapItem item;
    Parsed parsed = parse_input(line, item);
    if (parsed == Parsed::Section)
      items().push_back(std::move(item));
    return parsed != Parsed::Error;
  }
  if (indent >= 16)
    return indented_line(line);
  return true; // other statements GNU ld prints indented
}

bool Reader::run(std::string &error) {
  std::string_view line;
  while (next_line(line)) {
    if (line.find('\0') != std::string_view::npos) {
      fail("not a text file");
      error = error_;
      return false;
    }
    if (!line.empty() && line[0] != ' ' && heading(line))
      continue;
    if (!error_.empty())
      break;
    bool ok = true;
    switch (part_) {
    case Part::Start:
      if (!trim(line).empty())
        ok = fail("not a linker map: expected a heading such as \"Memory Configuration\"");
      break;
    case Part::Ignored:
    case Part::End:
      break;
    case Part::Discarded:
      if (!trim(line).empty()) {
        MapItem item;
        Parsed parsed = parse_input(line, item);
        if (parsed == Parsed::Section)
          map_.discarded.push_back(std::move(item));
        ok = parsed != Parsed::Error;
      }
      break;
    case Part::Memory:
      if (!trim(line).empty())
        ok = memory_line(line);
      break;
    case Part::Script:
      ok = script_line(line);
      break;
    }
    if (!ok)
      break;
  }
  if (error_.empty() && !seen_memory_)
    fail(line_no_ == 0 ? "empty file, not a linker map"
                       : "not a linker map: no \"Memory Configuration\"");
  else if (error_.empty() && !seen_script_)
    fail("not a linker map: no \"Linker script and memory map\"");
  error = error_;
  return error_.empty();
}

} // namespace

bool parse_map(std::string_view text, const std::string &path, MapFile &map, std::string &error) {
  map = MapFile();
  map.path = path;
  return Reader(text, path, map).run(error);
}

bool read_map(const std::string &path, MapFile &map, std::string &error) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    error = path + ": error: is a directory";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": error: cannot open: " + std::strerror(errno);
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    error = path + ": error: cannot read: " + std::strerror(errno);
    return false;
  }
  return parse_map(buffer.str(), path, map, error);
}

} // namespace vmap
