#include "json_writer.h"

#include <cstdio>

namespace vmap {

std::string json_string(const std::string &s) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char buffer[8];
    switch (c) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\t':
      out += "\\t";
      break;
    case '<':
    case '>':
    case '&':
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
      break;
    default:
      if (c < 0x20 || c == 0x7f) {
        std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
        out += buffer;
      } else if (c == 0xe2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
                 (static_cast<unsigned char>(s[i + 2]) == 0xa8 ||
                  static_cast<unsigned char>(s[i + 2]) == 0xa9)) {
        out += static_cast<unsigned char>(s[i + 2]) == 0xa8 ? "\\u2028" : "\\u2029";
        i += 2;
      } else {
        out += char(c);
      }
    }
  }
  return out + "\"";
}

namespace {

std::string num(uint64_t v) { return std::to_string(v); }

std::string percent(double p) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", p);
  return buffer;
}

} // namespace

std::string summary_json(const Summary &sum, bool with_spans) {
  std::string out = "{\n  \"map\": " + json_string(sum.path) + ",\n";
  out += "  \"units\": \"addressable units\",\n";
  out += std::string("  \"addresses\": ") + (sum.vlink ? "\"link script\"" : "\"map\"") + ",\n";
  out += "  \"regions\": [";
  for (size_t i = 0; i < sum.regions.size(); ++i) {
    const Region &r = sum.regions[i];
    out += i ? ",\n    {" : "\n    {";
    out += "\"name\": " + json_string(r.name) + ", \"start\": " + num(r.start) +
           ", \"end\": " + num(r.end) + ", \"size\": " + num(r.size) + ", \"used\": " +
           num(r.used) + ", \"free\": " + num(r.free) + ", \"percent\": " + percent(r.percent) +
           ", \"largest_hole\": {\"start\": " +
           (r.has_hole ? num(r.largest_hole.start) : std::string("null")) +
           ", \"size\": " + num(r.has_hole ? r.largest_hole.size : 0) + "}, \"padding\": " +
           num(r.padding) + ", \"attributes\": " + json_string(r.attributes) +
           ", \"code\": " + (r.code ? "true" : "false") + ", \"overlay\": " + num(r.overlay) +
           ", \"parent\": " +
           (r.parent >= 0 ? json_string(sum.regions[size_t(r.parent)].name) : "null");
    if (with_spans) {
      out += ", \"spans\": [";
      for (size_t k = 0; k < r.spans.size(); ++k)
        out += std::string(k ? ", " : "") + "{\"kind\": \"" +
               (r.spans[k].kind == Span::Free ? "free" : "padding") + "\", \"start\": " +
               num(r.spans[k].start) + ", \"size\": " + num(r.spans[k].size) + "}";
      out += "]";
    }
    out += "}";
  }
  out += sum.regions.empty() ? "],\n" : "\n  ],\n";
  out += "  \"sections\": [";
  for (size_t i = 0; i < sum.sections.size(); ++i) {
    const Section &s = sum.sections[i];
    out += i ? ",\n    {" : "\n    {";
    out += "\"name\": " + json_string(s.name) + ", \"file\": " + json_string(s.file) +
           ", \"output\": " + json_string(s.output) + ", \"region\": " +
           (s.region >= 0 ? json_string(sum.regions[size_t(s.region)].name) : "null") +
           ", \"start\": " + num(s.start) + ", \"size\": " + num(s.size) +
           ", \"size_before_relax\": " + num(s.size_before_relax) + "}";
  }
  out += sum.sections.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

} // namespace vmap
