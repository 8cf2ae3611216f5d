// Reading an object description: one directive per line, words separated
// by blanks, `#` comments, double-quoted words with C escapes.
#include "description.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

namespace {

// Contents are held in memory, so a progbits section is kept to a size a
// test can sensibly want; nobits sections may have any 32-bit size.
constexpr uint32_t max_contents_size = 64u << 20;

struct Failure {
  std::string message;
};

[[noreturn]] void fail(std::string message) { throw Failure{std::move(message)}; }

int hex_digit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Splits one line into words; stops at a `#` outside quotes.
std::vector<std::string> split_words(const std::string &line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++i;
      continue;
    }
    if (c == '#')
      break;
    std::string word;
    while (i < line.size()) {
      c = line[i];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == '#')
        break;
      if (c != '"') {
        word += c;
        ++i;
        continue;
      }
      ++i;  // opening quote
      bool closed = false;
      while (i < line.size()) {
        c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c != '\\') {
          word += c;
          continue;
        }
        if (i >= line.size())
          fail("unterminated string");
        char e = line[i++];
        switch (e) {
        case '\\': word += '\\'; break;
        case '"': word += '"'; break;
        case 'n': word += '\n'; break;
        case 't': word += '\t'; break;
        case 'x': {
          int hi = i < line.size() ? hex_digit(line[i]) : -1;
          int lo = i + 1 < line.size() ? hex_digit(line[i + 1]) : -1;
          if (hi < 0 || lo < 0)
            fail("\\x must be followed by two hexadecimal digits");
          word += static_cast<char>(hi * 16 + lo);
          i += 2;
          break;
        }
        default:
          fail(std::string("unknown escape sequence '\\") + e + "'");
        }
      }
      if (!closed)
        fail("unterminated string");
    }
    words.push_back(std::move(word));
  }
  return words;
}

// Decimal or 0x-prefixed hexadecimal, at most `max`.
uint64_t parse_unsigned(const std::string &word, const char *what, uint64_t max) {
  const char *digits = word.c_str();
  int base = 10;
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    digits += 2;
    base = 16;
  }
  bool ok = *digits != '\0';
  uint64_t value = 0;
  for (const char *p = digits; ok && *p; ++p) {
    int d = base == 16 ? hex_digit(*p) : (*p >= '0' && *p <= '9' ? *p - '0' : -1);
    if (d < 0) {
      ok = false;
      break;
    }
    value = value * base + d;
    if (value > max) {
      char buf[64];
      snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(max));
      fail(std::string(what) + " '" + word + "' is larger than " + buf);
    }
  }
  if (!ok)
    fail(std::string("bad ") + what + " '" + word + "'");
  return value;
}

int32_t parse_signed(const std::string &word, const char *what) {
  if (!word.empty() && word[0] == '-') {
    uint64_t magnitude = parse_unsigned(word.substr(1), what, 0x80000000u);
    return static_cast<int32_t>(-static_cast<int64_t>(magnitude));
  }
  return static_cast<int32_t>(parse_unsigned(word, what, 0x7fffffffu));
}

void check_name(const std::string &name, const char *what) {
  if (name.empty())
    fail(std::string(what) + " name must not be empty");
  if (name.find('\0') != std::string::npos)
    fail(std::string(what) + " name must not contain a NUL byte");
}

const std::map<std::string, uint32_t> flag_keywords = {
    {"alloc", 0x2},         {"write", 0x1},        {"code", 0x4},
    {"private", 0x20000000}, {"tersa", 0x80000000}, {"tersa2", 0x40000000},
};

const std::map<std::string, uint32_t> reloc_types = {
    {"NONE", 0}, {"ABS32", 1}, {"PCREL", 2}, {"PREFIX_ABS", 3}, {"PREFIX_PCREL", 4},
};

class Parser {
public:
  Description desc;
  size_t current_line = 0;
  // The line a failure is reported on: the current one, except for a
  // relocation whose symbol is resolved at the end.
  size_t line_of_failure = 0;

  void directive(const std::vector<std::string> &w) {
    const std::string &kw = w[0];
    if (kw == "endian")
      endian(w);
    else if (kw == "arch")
      arch(w);
    else if (kw == "section")
      section(w);
    else if (kw == "symbol")
      symbol(w);
    else if (kw == "reloc")
      reloc(w);
    else
      fail("unknown directive '" + kw + "'");
  }

  void finish() {
    // Relocations may name symbols declared after them; resolve at the end.
    for (size_t i = 0; i < pending_relocs.size(); ++i) {
      RelocDesc &r = desc.relocs[i];
      const std::string &name = pending_relocs[i].symbol;
      auto sym = symbol_index.find(name);
      if (sym != symbol_index.end()) {
        r.symbol = sym->second;
        continue;
      }
      auto sec = section_index.find(name);
      if (sec == section_index.end()) {
        line_of_failure = pending_relocs[i].line;
        fail("relocation against unknown symbol '" + name + "'");
      }
      r.symbol_section = sec->second;
    }
  }

private:
  struct PendingReloc {
    std::string symbol;
    size_t line;
  };
  std::map<std::string, size_t> section_index;  // first section of a name
  std::map<std::string, size_t> symbol_index;
  std::vector<PendingReloc> pending_relocs;

  static void expect_words(const std::vector<std::string> &w, size_t n, const char *usage) {
    if (w.size() != n)
      fail(std::string("expected '") + usage + "'");
  }

  void endian(const std::vector<std::string> &w) {
    expect_words(w, 2, "endian big|little");
    if (w[1] == "big")
      desc.little_endian = false;
    else if (w[1] == "little")
      desc.little_endian = true;
    else
      fail("unknown byte order '" + w[1] + "' (expected big or little)");
  }

  void arch(const std::vector<std::string> &w) {
    expect_words(w, 2, "arch N");
    desc.arch = static_cast<uint32_t>(parse_unsigned(w[1], "core generation", 15));
  }

  size_t find_section(const std::string &name) {
    auto it = section_index.find(name);
    if (it == section_index.end())
      fail("unknown section '" + name + "'");
    return it->second;
  }

  void section(const std::vector<std::string> &w) {
    if (w.size() < 2)
      fail("expected 'section NAME KEYWORD...'");
    SectionDesc s;
    s.name = w[1];
    check_name(s.name, "section");
    if (s.name == ".symtab" || s.name == ".strtab" || s.name == ".shstrtab")
      fail("section name '" + s.name + "' is reserved for the tables mkobj writes");
    std::optional<uint64_t> size;
    std::optional<std::vector<uint8_t>> data;
    std::optional<uint8_t> fill;
    for (size_t i = 2; i < w.size(); ++i) {
      const std::string &k = w[i];
      auto flag = flag_keywords.find(k);
      if (flag != flag_keywords.end()) {
        s.flags |= flag->second;
      } else if (k == "progbits") {
        s.nobits = false;
      } else if (k == "nobits") {
        s.nobits = true;
      } else if (k.starts_with("size=")) {
        size = parse_unsigned(k.substr(5), "size", 0xffffffffu);
      } else if (k.starts_with("align=")) {
        s.align_power = static_cast<uint32_t>(parse_unsigned(k.substr(6), "alignment power", 31));
      } else if (k.starts_with("fill=")) {
        fill = static_cast<uint8_t>(parse_unsigned(k.substr(5), "fill byte", 0xff));
      } else if (k.starts_with("data=")) {
        std::string hex = k.substr(5);
        if (hex.size() % 2 != 0)
          fail("data must be pairs of hexadecimal digits");
        std::vector<uint8_t> bytes;
        for (size_t j = 0; j < hex.size(); j += 2) {
          int hi = hex_digit(hex[j]), lo = hex_digit(hex[j + 1]);
          if (hi < 0 || lo < 0)
            fail("data must be pairs of hexadecimal digits");
          bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
        }
        data = std::move(bytes);
      } else {
        fail("unknown section keyword '" + k + "'");
      }
    }
    if (s.nobits && (data || fill))
      fail("a nobits section has no contents (data= and fill= are not allowed)");
    uint64_t n = size ? *size : data ? data->size() : 0;
    if (data && data->size() > n)
      fail("data is longer than size");
    s.size = static_cast<uint32_t>(n);
    if (!s.nobits) {
      if (n > max_contents_size)
        fail("size of a progbits section must not exceed 64 MiB");
      s.bytes.assign(n, fill.value_or(0));
      if (data)
        std::copy(data->begin(), data->end(), s.bytes.begin());
    }
    section_index.emplace(s.name, desc.sections.size());
    desc.sections.push_back(std::move(s));
  }

  void symbol(const std::vector<std::string> &w) {
    if (w.size() < 3)
      fail("expected 'symbol NAME local|global SECTION VALUE' or 'symbol NAME undef'");
    SymbolDesc sym;
    sym.name = w[1];
    check_name(sym.name, "symbol");
    if (w[2] == "undef") {
      expect_words(w, 3, "symbol NAME undef");
      sym.binding = Binding::Undefined;
    } else if (w[2] == "local" || w[2] == "global") {
      expect_words(w, 5, "symbol NAME local|global SECTION VALUE");
      sym.binding = w[2] == "local" ? Binding::Local : Binding::Global;
      sym.section = find_section(w[3]);
      sym.value = static_cast<uint32_t>(parse_unsigned(w[4], "symbol value", 0xffffffffu));
    } else {
      fail("unknown symbol binding '" + w[2] + "' (expected local, global or undef)");
    }
    if (!symbol_index.emplace(sym.name, desc.symbols.size()).second)
      fail("symbol '" + sym.name + "' is declared twice");
    desc.symbols.push_back(std::move(sym));
  }

  void reloc(const std::vector<std::string> &w) {
    if (w.size() != 5 && w.size() != 6)
      fail("expected 'reloc SECTION OFFSET TYPE SYMBOL [ADDEND]'");
    RelocDesc r;
    r.section = find_section(w[1]);
    r.offset = static_cast<uint32_t>(parse_unsigned(w[2], "relocation offset", 0xffffffffu));
    auto type = reloc_types.find(w[3]);
    r.type = type != reloc_types.end()
                 ? type->second
                 : static_cast<uint32_t>(parse_unsigned(w[3], "relocation type", 0xff));
    if (w.size() == 6)
      r.addend = parse_signed(w[5], "addend");
    pending_relocs.push_back({w[4], current_line});
    desc.relocs.push_back(r);
  }
};

}  // namespace

std::optional<Description> parse_description(const std::string &text,
                                             const std::string &filename) {
  Parser parser;
  size_t start = 0;
  try {
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos)
        end = text.size();
      ++parser.current_line;
      parser.line_of_failure = parser.current_line;
      std::vector<std::string> words = split_words(text.substr(start, end - start));
      if (!words.empty())
        parser.directive(words);
      start = end + 1;
    }
    parser.finish();
  } catch (const Failure &f) {
    fprintf(stderr, "%s:%zu: error: %s\n", filename.c_str(), parser.line_of_failure,
            f.message.c_str());
    return std::nullopt;
  }
  return std::move(parser.desc);
}
