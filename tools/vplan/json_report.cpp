#include "json_report.h"

#include "json_writer.h"

#include <cinttypes>
#include <cstdio>

namespace vplan {

namespace {

using vmap::json_string;

std::string number(uint64_t n) { return std::to_string(n); }

std::string boolean(bool b) { return b ? "true" : "false"; }

std::string name_or_null(const std::string &s) { return s.empty() ? "null" : json_string(s); }

template <class T, class F> std::string list(const std::vector<T> &items, const F &one) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i)
    out += (i ? ", " : "") + one(items[i]);
  return out + "]";
}

std::string section(const SectionRef &s) {
  return "{\"name\": " + json_string(s.name) + ", \"file\": " + json_string(s.file) +
         ", \"segment\": " + name_or_null(s.segment) + ", \"start\": " + number(s.start) +
         ", \"size\": " + number(s.size) + ", \"alignment\": " + number(s.alignment) +
         ", \"code\": " + boolean(s.code) + "}";
}

std::string hole(const Hole &h) {
  return "{\"alignment\": " + number(h.alignment) +
         ", \"start\": " + (h.exists ? number(h.start) : "null") +
         ", \"size\": " + number(h.exists ? h.size : 0) +
         ", \"before\": " + (h.has_before ? section(h.before) : "null") +
         ", \"after\": " + (h.has_after ? section(h.after) : "null") + "}";
}

std::string region(const RegionPlan &r) {
  return "{\"name\": " + json_string(r.name) + ", \"kind\": " + json_string(r.kind) +
         ", \"type\": " + json_string(r.type) + ", \"parent\": " + name_or_null(r.parent) +
         ", \"window\": " + boolean(r.window) +
         ", \"start\": " + number(r.start) + ", \"end\": " + number(r.end) +
         ", \"size\": " + number(r.size) + ", \"used\": " + number(r.used) +
         ", \"free\": " + number(r.free) + ", \"overrun\": " + number(r.overrun) +
         ",\n     \"holes\": " + list(r.holes, hole) +
         ",\n     \"segments\": " + list(r.segments, [](const SegmentUse &s) {
           return "{\"name\": " + name_or_null(s.name) + ", \"units\": " + number(s.units) + "}";
         }) +
         ",\n     \"sections\": " + list(r.sections, section) + "}";
}

std::string change(const Change &c) {
  return "{\"kind\": " + json_string(kind_name(c.kind)) +
         ", \"region\": " + name_or_null(c.region) + ", \"segment\": " + name_or_null(c.segment) +
         ", \"units\": " + number(c.units) + ", \"priority\": " + number(c.priority) +
         ", \"directives\": " + list(c.directives, json_string) +
         ", \"blockers\": " + list(c.blockers, section) +
         ", \"overlaps\": " + list(c.overlaps, json_string) +
         ", \"link_fits\": " + boolean(c.link_fits) + "}";
}

std::string unfit(const Unfit &u) {
  return "{\"section\": " + section(u.section) + ", \"status\": " +
         json_string(status_name(u.status)) + ", \"region\": " + name_or_null(u.region) +
         ",\n     \"candidates\": " + list(u.candidates, [](const Candidate &c) {
           return "{\"region\": " + json_string(c.region) + ", \"free\": " + number(c.free) +
                  ", \"hole\": " + hole(c.hole) + "}";
         }) +
         ",\n     \"changes\": " + list(u.changes, change) + "}";
}

} // namespace

std::string plan_json(const JsonReport &r) {
  const Plan &p = r.plan;
  std::string out = "{\n";
  out += "  \"fits\": " + boolean(r.packed && p.fits()) + ",\n";
  out += "  \"status\": " + std::to_string(r.status) + ",\n";
  out += "  \"packed\": " + boolean(r.packed) + ",\n";
  out += "  \"relax\": " + boolean(p.relax) + ",\n";
  out += std::string("  \"sizes\": ") + (r.prelink_sizes ? "\"prelink-image\"" : "\"objects\"") +
         ",\n";
  out += "  \"units\": \"addressable units\",\n";
  out += "  \"addresses\": \"link script\",\n";
  out += "  \"regions\": [";
  for (size_t i = 0; i < p.regions.size(); ++i)
    out += std::string(i ? ",\n    " : "\n    ") + region(p.regions[i]);
  out += p.regions.empty() ? "],\n" : "\n  ],\n";
  out += "  \"unfit\": [";
  for (size_t i = 0; i < p.unfit.size(); ++i)
    out += std::string(i ? ",\n    " : "\n    ") + unfit(p.unfit[i]);
  out += p.unfit.empty() ? "],\n" : "\n  ],\n";
  out += "  \"together\": " + list(p.together, change) + ",\n";
  out += "  \"search\": {\"trials\": " + std::to_string(p.trials) +
         ", \"stopped\": " + boolean(p.search_stopped) + "},\n";
  out += "  \"relax_savings\": " + list(p.relax_savings, [](const RelaxSaving &s) {
    return "{\"region\": " + json_string(s.region) + ", \"units\": " + number(s.units) + "}";
  }) + ",\n";
  out += "  \"messages\": " + list(r.messages, [](const Message &m) {
    return "{\"kind\": " + json_string(message_kind_name(m.kind)) +
           ", \"text\": " + json_string(m.text) + "}";
  }) + ",\n";
  out += "  \"findings\": " + list(r.findings, [](const Finding &f) {
    return "{\"kind\": " + json_string(f.kind) + ", \"file\": " + name_or_null(f.where.file) +
           ", \"line\": " + std::to_string(f.where.line) +
           ", \"message\": " + json_string(f.message) + ", \"advice\": " + json_string(f.advice) +
           "}";
  }) + "\n";
  return out + "}\n";
}

} // namespace vplan
