#include "map_file.h"

#include "relocate.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

namespace vld {

namespace {

void line(std::string &out, const char *format, ...) __attribute__((format(printf, 2, 3)));
void line(std::string &out, const char *format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0)
    return;
  if (size_t(n) < sizeof buffer) {
    out.append(buffer, size_t(n));
  } else {
    std::string big(size_t(n) + 1, '\0');
    va_start(args, format);
    std::vsnprintf(big.data(), big.size(), format, args);
    va_end(args);
    big.resize(size_t(n));
    out += big;
  }
}

std::string input_name(const InputSection *s) {
  return s->file->display + "(" + s->name + ")";
}

void symbol_line(std::string &out, const char *indent, const Symbol *s) {
  line(out, "%ssymbol 0x%08" PRIx64 " %s\n", indent, s->value, s->name.c_str());
}

} // namespace

std::string format_map(const LinkContext &ctx) {
  std::string out;
  out += "# vld map: addresses and sizes in addressable units\n";
  auto assigned = [&](const Assignment &a, const char *indent) {
    if (a.symbol == ".")
      return;
    const Symbol *s = ctx.symbols.find(a.symbol);
    if (s && s->from_script)
      symbol_line(out, indent, s);
  };
  for (const Assignment &a : ctx.defsyms)
    assigned(a, "");
  for (const LayoutStep &step : ctx.steps) {
    if (step.assign) {
      assigned(*step.assign, "");
      continue;
    }
    const OutputSectionCommand *os = step.output;
    if (!os->present || os->discard)
      continue;
    line(out, "section 0x%08" PRIx64 " 0x%08" PRIx64 " %s %s\n", os->address_value,
         os->size_units, os->region.empty() ? "-" : os->region.c_str(), os->name.c_str());
    for (const OutputStatement &st : os->statements) {
      if (st.kind == OutputStatement::Assign) {
        assigned(st.assign, "  ");
      } else if (st.kind == OutputStatement::Input) {
        for (const InputSection *s : st.input.matched)
          if (s->live)
            line(out, "  input 0x%08" PRIx64 " 0x%08" PRIx64 " %s\n", s->address, s->units(),
                 input_name(s).c_str());
      } else if (st.kind == OutputStatement::Data) {
        uint64_t v = st.data.evaluated;
        if (st.data.octets < 8)
          v &= (uint64_t(1) << (8 * st.data.octets)) - 1;
        line(out, "  data 0x%08" PRIx64 " %u 0x%08" PRIx64 "\n", st.data.address,
             st.data.octets, v);
      }
    }
  }
  for (const OutputSectionCommand *os : ctx.outputs) {
    if (!os->discard)
      continue;
    for (const OutputStatement &st : os->statements)
      if (st.kind == OutputStatement::Input)
        for (const InputSection *s : st.input.matched)
          line(out, "discarded %s\n", input_name(s).c_str());
  }
  for (const InputSection *s : ctx.gc_removed)
    line(out, "gc %s\n", input_name(s).c_str());
  return out;
}

} // namespace vld
