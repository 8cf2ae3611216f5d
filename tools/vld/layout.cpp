#include "layout.h"

#include "expression.h"
#include "messages.h"

#include <algorithm>
#include <cinttypes>
#include <map>

namespace vld {

namespace {

constexpr uint64_t address_limit = 0x100000000ull;

uint64_t align_up(uint64_t v, uint64_t a) {
  if (a <= 1)
    return v;
  return (v + a - 1) / a * a;
}

class Layout {
public:
  explicit Layout(LinkContext &ctx) : ctx_(ctx) {}
  bool run();

private:
  bool check_names();
  void choose_regions();
  void pass(bool report);
  void assign(const Assignment &a, EvalState &st, OutputSectionCommand *os);
  void place(OutputSectionCommand &os, EvalState &top, bool report);
  uint64_t fingerprint() const;
  void check_regions();
  void check_overlaps();
  void resolve_segments();

  LinkContext &ctx_;
};

bool Layout::check_names() {
  bool ok = true;
  for (OutputSectionCommand *os : ctx_.outputs) {
    if (!os->region.empty() && !ctx_.region(os->region)) {
      error("%s:%d: memory region `%s' not declared", ctx_.script.path.c_str(), os->region_line,
            os->region.c_str());
      ok = false;
    }
    for (const std::string &p : os->phdrs) {
      if (p == "NONE")
        continue;
      bool found = false;
      for (const PhdrCommand &ph : ctx_.script.phdrs)
        found |= ph.name == p;
      if (!found) {
        error("%s:%d: section `%s' assigned to non-existent phdr `%s'",
              ctx_.script.path.c_str(), os->line, os->name.c_str(), p.c_str());
        ok = false;
      }
    }
  }
  return ok;
}

void Layout::assign(const Assignment &a, EvalState &st, OutputSectionCommand *os) {
  Value v = evaluate(*a.value, st);
  if (a.symbol == ".") {
    uint64_t target = dot_from(v, st);
    if (a.op != "=") {
      // ". += x" is ". = . + x".
      uint64_t r = v.v;
      uint64_t d = st.dot;
      if (a.op == "+=")
        target = d + r;
      else if (a.op == "-=")
        target = d - r;
      else if (a.op == "*=")
        target = d * r;
      else if (a.op == "/=")
        target = r ? d / r : d;
      else if (a.op == "<<=")
        target = r < 64 ? d << r : 0;
      else if (a.op == ">>=")
        target = r < 64 ? d >> r : 0;
      else if (a.op == "&=")
        target = d & r;
      else if (a.op == "|=")
        target = d | r;
    }
    if (st.in_section && target < st.dot) {
      if (st.report)
        error("%s:%d: cannot move location counter backwards (from 0x%08" PRIx64
              " to 0x%08" PRIx64 ")",
              st.where, a.line, st.dot, target);
      return;
    }
    st.dot = target;
    return;
  }
  Symbol *s = ctx_.symbols.intern(a.symbol);
  // PROVIDE defines a symbol only when something uses it and nothing else
  // defines it.
  bool used = s->referenced || s->first_ref || ctx_.script_used.count(a.symbol);
  if (a.provide && ((s->defined && !s->from_script) || !used))
    return;
  uint64_t value = dot_from(v, st);
  bool number = v.kind == Value::Number && !st.in_section;
  if (a.op != "=") {
    uint64_t old = s->defined ? s->address() : 0;
    uint64_t r = v.v;
    if (a.op == "+=")
      value = old + r;
    else if (a.op == "-=")
      value = old - r;
    else if (a.op == "*=")
      value = old * r;
    else if (a.op == "/=")
      value = r ? old / r : old;
    else if (a.op == "<<=")
      value = r < 64 ? old << r : 0;
    else if (a.op == ">>=")
      value = r < 64 ? old >> r : 0;
    else if (a.op == "&=")
      value = old & r;
    else if (a.op == "|=")
      value = old | r;
    number = s->absolute && v.kind == Value::Number;
  }
  s->defined = true;
  s->from_script = true;
  s->section = nullptr;
  s->file = nullptr;
  s->weak = false;
  s->value = value & 0xFFFFFFFFull;
  s->absolute = number;
  s->script_section = os;
  s->script_relative = os != nullptr;
}

void Layout::place(OutputSectionCommand &os, EvalState &top, bool report) {
  os.present = false;
  if (os.discard)
    return;
  uint32_t flags = 0;
  bool nobits = true, has_inputs = false, has_data = false, has_assign = false;
  const InputSection *first = nullptr, *first_nonempty = nullptr;
  for (const OutputStatement &st : os.statements) {
    if (st.kind == OutputStatement::Input) {
      for (const InputSection *s : st.input.matched) {
        if (!s->live)
          continue;
        has_inputs = true;
        flags |= s->flags;
        if (!s->nobits())
          nobits = false;
        if (!first)
          first = s;
        if (!first_nonempty && s->octets > 0)
          first_nonempty = s;
      }
    } else if (st.kind == OutputStatement::Data) {
      has_data = true;
    } else if (st.kind == OutputStatement::Assign) {
      has_assign = true;
    }
  }
  if (!has_inputs && !has_data && !has_assign)
    return;
  if (!has_inputs)
    flags = 0x3; // SHF_WRITE | SHF_ALLOC
  if (has_data)
    nobits = false;
  // Units are measured as the inputs are, also when INFO takes the
  // allocation away, so that no contents are cut.
  os.octets_per_unit = section_octets_per_unit(ctx_.arch, flags);
  if (os.type == OutputType::Info)
    flags &= ~uint32_t(0x2);
  if (os.type == OutputType::NoLoad) {
    flags |= 0x2;
    nobits = true;
  }
  os.flags = flags;
  os.nobits = nobits;
  os.present = true;

  MemoryRegion *region = os.region.empty() ? nullptr : ctx_.region(os.region);
  uint64_t start;
  if (os.address) {
    start = dot_from(evaluate(*os.address, top), top);
  } else {
    start = region ? region->current : top.dot;
    const InputSection *lead = first_nonempty ? first_nonempty : first;
    if (lead)
      start = align_up(start, uint64_t(1) << std::min<uint32_t>(lead->align_power, 32));
  }
  if (os.align)
    start = align_up(start, evaluate(*os.align, top).v);
  os.address_value = start;

  EvalState inner{ctx_, true, start, start, report, false, top.where};
  for (OutputStatement &st : os.statements) {
    switch (st.kind) {
    case OutputStatement::Assign:
      assign(st.assign, inner, &os);
      st.dot_after = inner.dot;
      break;
    case OutputStatement::Input:
      for (InputSection *s : st.input.matched) {
        if (!s->live)
          continue;
        inner.dot = align_up(inner.dot, uint64_t(1) << std::min<uint32_t>(s->align_power, 32));
        s->address = inner.dot;
        inner.dot += s->units();
      }
      break;
    case OutputStatement::Data: {
      st.data.evaluated = evaluate(*st.data.value, inner).v;
      st.data.address = inner.dot;
      unsigned opu = os.octets_per_unit;
      inner.dot += (st.data.octets + opu - 1) / opu;
      break;
    }
    case OutputStatement::Fill:
      break;
    }
  }
  top.unresolved |= inner.unresolved;
  os.size_units = inner.dot - start;
  uint64_t end = start + os.size_units;
  if (region)
    region->current = end;
  if ((flags & 0x2) || region)
    top.dot = end;
}

void Layout::pass(bool report) {
  for (MemoryRegion &r : ctx_.script.regions)
    r.current = r.origin;
  EvalState top{ctx_, false, 0, 0, report, false, ctx_.script.path.c_str()};
  EvalState defsym{ctx_, false, 0, 0, report, false, "--defsym"};
  for (const Assignment &a : ctx_.defsyms)
    assign(a, defsym, nullptr);
  for (LayoutStep &step : ctx_.steps) {
    if (step.assign) {
      assign(*step.assign, top, nullptr);
      step.dot_after = top.dot;
    } else
      place(*step.output, top, report);
  }
}

uint64_t Layout::fingerprint() const {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  for (const OutputSectionCommand *os : ctx_.outputs) {
    mix(os->address_value);
    mix(os->size_units);
  }
  for (const Symbol *s : ctx_.symbols.order)
    if (s->from_script)
      mix(s->value);
  return h;
}

void Layout::check_regions() {
  std::map<const MemoryRegion *, uint64_t> overflow;
  for (const OutputSectionCommand *os : ctx_.outputs) {
    if (!os->present)
      continue;
    uint64_t end = os->address_value + os->size_units;
    if (end > address_limit || os->address_value >= address_limit)
      error("section `%s' runs past address 0xffffffff", os->name.c_str());
    if (os->region.empty()) {
      if (!ctx_.script.regions.empty() && (os->flags & 0x2) && !os->nobits && os->size_units)
        error("no memory region specified for loadable section `%s'", os->name.c_str());
      continue;
    }
    const MemoryRegion *r = ctx_.region(os->region);
    if (!r)
      continue;
    uint64_t limit = r->origin + r->length;
    if (os->address_value < r->origin) {
      error("section `%s' starts below region `%s'", os->name.c_str(), r->name.c_str());
    } else if (end > limit) {
      error("section `%s' will not fit in region `%s'", os->name.c_str(), r->name.c_str());
      uint64_t &worst = overflow[r];
      worst = std::max(worst, end - limit);
    }
  }
  for (const MemoryRegion &r : ctx_.script.regions)
    if (auto it = overflow.find(&r); it != overflow.end())
      error("region `%s' overflowed by %" PRIu64 " bytes", r.name.c_str(), it->second);
}

void Layout::check_overlaps() {
  std::vector<const OutputSectionCommand *> loadable;
  for (const OutputSectionCommand *os : ctx_.outputs)
    if (os->present && (os->flags & 0x2) && !os->nobits && os->size_units > 0)
      loadable.push_back(os);
  std::stable_sort(loadable.begin(), loadable.end(), [](auto *a, auto *b) {
    return a->address_value < b->address_value;
  });
  const OutputSectionCommand *reach = nullptr; // the one ending furthest so far
  for (const OutputSectionCommand *os : loadable) {
    if (reach && os->address_value < reach->address_value + reach->size_units) {
      error("section `%s' [0x%08" PRIx64 ", 0x%08" PRIx64 "] overlaps section `%s' [0x%08" PRIx64
            ", 0x%08" PRIx64 "]",
            os->name.c_str(), os->address_value, os->address_value + os->size_units - 1,
            reach->name.c_str(), reach->address_value,
            reach->address_value + reach->size_units - 1);
    }
    if (!reach || os->address_value + os->size_units > reach->address_value + reach->size_units)
      reach = os;
  }
}

void Layout::resolve_segments() {
  std::vector<std::string> previous;
  for (OutputSectionCommand *os : ctx_.outputs) {
    if (!os->present)
      continue;
    if (!os->phdrs.empty()) {
      os->segments.clear();
      for (const std::string &p : os->phdrs)
        if (p != "NONE")
          os->segments.push_back(p);
      if (os->flags & 0x2)
        previous = os->segments;
    } else if (os->flags & 0x2) {
      // Allocated sections without ":phdr" go where the previous one went.
      os->segments = previous;
    }
  }
}

// Output sections without "> REGION" and without an address go into the
// first memory region whose attributes fit them, as in GNU ld; without
// attributes no region fits and the location counter places them.
void Layout::choose_regions() {
  for (OutputSectionCommand *os : ctx_.outputs) {
    if (!os->region.empty() || os->address || os->discard)
      continue;
    unsigned props = 0;
    for (const OutputStatement &st : os->statements)
      if (st.kind == OutputStatement::Input)
        for (const InputSection *s : st.input.matched) {
          if (!s->live || !s->alloc())
            continue;
          props |= MemoryRegion::attr_alloc;
          if (s->code())
            props |= MemoryRegion::attr_code;
          if (!(s->flags & 0x1))
            props |= MemoryRegion::attr_readonly;
          if (!s->nobits() && os->type != OutputType::NoLoad) {
            props |= MemoryRegion::attr_load;
            if (!s->code())
              props |= MemoryRegion::attr_data;
          }
        }
    if (os->type == OutputType::Info || !props)
      continue;
    for (const MemoryRegion &r : ctx_.script.regions)
      if ((r.attrs & props) && !(r.not_attrs & props)) {
        os->region = r.name;
        break;
      }
  }
}

bool Layout::run() {
  int errors_before = error_count();
  if (!check_names())
    return false;
  choose_regions();
  uint64_t last = 0;
  for (int i = 0; i < 10; ++i) {
    pass(false);
    uint64_t now = fingerprint();
    if (i > 0 && now == last)
      break;
    last = now;
  }
  pass(true);
  if (error_count() != errors_before)
    return false;
  check_regions();
  check_overlaps();
  resolve_segments();
  return error_count() == errors_before;
}

} // namespace

bool assign_addresses(LinkContext &ctx) { return Layout(ctx).run(); }

} // namespace vld
