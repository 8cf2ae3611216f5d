#include "text_report.h"

#include "printable_name.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

namespace vplan {

namespace {

void add(std::string &out, const char *format, ...) __attribute__((format(printf, 2, 3)));
void add(std::string &out, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n > 0) {
    std::string text(size_t(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, ap);
    text.resize(size_t(n));
    out += text;
  }
  va_end(ap);
}

// Names from the objects as messages show them: a control byte in a name
// would otherwise break the report's lines.
std::string named(const SectionRef &s) {
  const std::string name = fileio::printable_name(s.name);
  return s.file.empty() ? name : name + " (" + fileio::printable_name(s.file) + ")";
}

int depth_of(const Plan &plan, const RegionPlan &r) {
  int depth = 0;
  for (const std::string *parent = &r.parent; !parent->empty();) {
    const std::string *next = nullptr;
    for (const RegionPlan &p : plan.regions)
      if (p.name == *parent)
        next = &p.parent;
    ++depth;
    if (!next || depth > 64)
      break;
    parent = next;
  }
  return depth;
}

std::string hole_text(const Hole &h) {
  std::string out;
  if (!h.exists) {
    add(out, "none at 2**%" PRIu32, h.alignment);
    return out;
  }
  add(out, "0x%04" PRIx64 " %" PRIu64 " at 2**%" PRIu32, h.start, h.size, h.alignment);
  return out;
}

void add_region(std::string &out, const Plan &plan, const RegionPlan &r, bool with_sections) {
  const std::string indent(size_t(2 * depth_of(plan, r)), ' ');
  const bool overlay = "overlay" == r.kind;
  const char *title = overlay ? "Overlay" : r.parent.empty() ? "Region" : "Subregion";
  add(out, "%s%s %s (%s", indent.c_str(), title, r.name.c_str(), r.type.c_str());
  if (r.window)
    out += ", overlay window";
  if (!r.parent.empty())
    add(out, ", %s %s", overlay ? "in window" : "of", r.parent.c_str());
  add(out, ") 0x%04" PRIx64 "-0x%04" PRIx64 ": size %" PRIu64 ", used %" PRIu64 ", free %" PRIu64,
      r.start, r.end, r.size, r.used, r.free);
  if (r.overrun)
    add(out, ", %" PRIu64 " over-packed past the end", r.overrun);
  out += "\n";
  out += indent + "  largest hole:";
  const char *sep = " ";
  for (const Hole &h : r.holes) {
    out += sep + hole_text(h);
    sep = ", ";
  }
  out += "\n";
  if (!r.segments.empty()) {
    out += indent + "  filled by:";
    sep = " ";
    for (const SegmentUse &s : r.segments) {
      add(out, "%s%s %" PRIu64, sep, s.name.empty() ? "(no segment)" : s.name.c_str(), s.units);
      sep = ", ";
    }
    out += "\n";
  }
  if (with_sections)
    for (const SectionRef &s : r.sections)
      add(out, "%s    0x%04" PRIx64 " %8" PRIu64 "  %s\n", indent.c_str(), s.start, s.size,
          named(s).c_str());
}

std::string neighbour(bool has, const SectionRef &s, const char *end_text,
                      const std::string &region) {
  if (!has)
    return std::string(end_text) + " of " + region;
  std::string out = named(s);
  add(out, " at 0x%04" PRIx64, s.start);
  return out;
}

void add_unfit(std::string &out, const Unfit &u) {
  const SectionRef &s = u.section;
  add(out, "Does not fit: %s, %" PRIu64 " units at a 2**%" PRIu32 " boundary, segment %s",
      named(s).c_str(), s.size, s.alignment, s.segment.empty() ? "(none)" : s.segment.c_str());
  if (u.status == Unfit::OverPacked)
    add(out, "; over-packed past the end of %s", u.region.c_str());
  else if (u.status == Unfit::Overflow)
    out += "; waits for relaxation in __Overflow__";
  out += "\n";
  if (u.candidates.empty())
    out += "  its segment names no region\n";
  for (const Candidate &c : u.candidates) {
    add(out, "  in %s: %" PRIu64 " free; largest hole at 2**%" PRIu32 ": ", c.region.c_str(),
        c.free, c.hole.alignment);
    if (!c.hole.exists)
      out += "none";
    else
      add(out, "0x%04" PRIx64 ", %" PRIu64 " units, between %s and %s", c.hole.start, c.hole.size,
          neighbour(c.hole.has_before, c.hole.before, "the start", c.region).c_str(),
          neighbour(c.hole.has_after, c.hole.after, "the end", c.region).c_str());
    out += "\n";
  }
  for (const Change &c : u.changes) {
    switch (c.kind) {
    case Change::Grow:
      add(out, "  change: grow %s by %" PRIu64 " units", c.region.c_str(), c.units);
      break;
    case Change::AddRegion:
      add(out, "  change: add %s to segment %s", c.region.c_str(), c.segment.c_str());
      break;
    case Change::Priority:
      add(out, "  change: priority %" PRIu32 " for segment %s", c.priority, c.segment.c_str());
      if (!c.blockers.empty()) {
        out += ", ahead of ";
        for (size_t i = 0; i < c.blockers.size() && i < 3; ++i)
          out += (i ? ", " : "") + named(c.blockers[i]);
        if (c.blockers.size() > 3)
          add(out, " and %zu more", c.blockers.size() - 3);
      }
      break;
    }
    out += c.link_fits ? " (the link then fits" : " (this section then fits";
    if (!c.overlaps.empty()) {
      out += "; " + c.region + " then lies over";
      for (size_t i = 0; i < c.overlaps.size(); ++i)
        out += (i ? ", " : " ") + c.overlaps[i];
    }
    out += "), writing:\n";
    for (const std::string &d : c.directives)
      out += "      " + d + "\n";
  }
}

} // namespace

std::string format_plan(const Plan &plan, bool with_sections) {
  std::string out;
  for (const RegionPlan &r : plan.regions)
    add_region(out, plan, r, with_sections);
  for (const Unfit &u : plan.unfit) {
    out += "\n";
    add_unfit(out, u);
  }
  if (plan.search_stopped)
    add(out, "\nThe search for changes stopped after %d trial packings (--max-trials); "
             "changes not shown were not tried.\n",
        plan.trials);
  if (!plan.together.empty()) {
    out += "\nTogether these changes make the link fit:\n";
    for (const Change &c : plan.together) {
      add(out, "  grow %s by %" PRIu64 " units, writing:\n", c.region.c_str(), c.units);
      for (const std::string &d : c.directives)
        out += "      " + d + "\n";
    }
  }
  if (!plan.relax_savings.empty()) {
    out += "\nRelaxation must save:";
    const char *sep = " ";
    for (const RelaxSaving &s : plan.relax_savings) {
      add(out, "%s%" PRIu64 " units in %s", sep, s.units, s.region.c_str());
      sep = ", ";
    }
    out += " (code sizes before relaxation)\n";
  }
  return out;
}

std::string format_findings(const Findings &findings) {
  std::string out;
  for (const Finding &f : findings) {
    if (f.where.file.empty())
      out += "vplan: warning: " + f.message + "\n";
    else
      add(out, "%s:%d: warning: %s\n", f.where.file.c_str(), f.where.line, f.message.c_str());
    if (!f.advice.empty())
      out += "  " + f.advice + "\n";
  }
  return out;
}

} // namespace vplan
