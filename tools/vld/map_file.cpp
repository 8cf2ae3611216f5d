#include "map_file.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <set>
#include <unordered_map>
#include <vector>

// The map is written in GNU ld's map format, because the toolchain's own
// linker is GNU-ld-based and every map reader (vmap among them) knows that
// format. The parts written are those GNU ld 2.40 writes for the same
// constructs, with its columns:
//
//   Discarded input sections            /DISCARD/ and --gc-sections victims
//   Memory Configuration                one line per MEMORY region
//   Linker script and memory map        the SECTIONS walk: assignments,
//                                       output sections with their input
//                                       descriptions, input sections, symbols,
//                                       data statements and *fill* padding
//
// A name takes the first 16 columns (SECTION_NAME_MAP_LENGTH in GNU ld); a
// longer one stands alone and its figures go on the next line. Addresses are
// "0x" and eight hexadecimal digits, sizes "0x" and their digits
// right-aligned in ten columns. Addresses and sizes are in addressable
// units, as everywhere in vld.

namespace vld {

namespace {

constexpr int name_columns = 16;

void put(std::string &out, const char *format, ...) __attribute__((format(printf, 2, 3)));
void put(std::string &out, const char *format, ...) {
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

// "0x1f" right-aligned in ten columns, GNU ld's %W.
std::string size_field(uint64_t size) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "0x%" PRIx64, size);
  char field[40];
  std::snprintf(field, sizeof field, "%10s", digits);
  return field;
}

// NAME in the first 16 columns, or alone on its line when it is too long.
void name_column(std::string &out, const std::string &name) {
  out += name;
  if (name.size() >= size_t(name_columns - 1)) {
    out += '\n';
    out.append(name_columns, ' ');
  } else {
    out.append(name_columns - name.size(), ' ');
  }
}

// One input section: " NAME  0xADDRESS  0xSIZE FILE", plus GNU ld's line for
// a section that relaxation shrank.
void input_line(std::string &out, const InputSection &s, uint64_t address) {
  name_column(out, " " + s.name);
  put(out, "0x%08" PRIx64 " %s %s\n", address, size_field(s.units()).c_str(),
      s.file->display.c_str());
  if (s.octets_before_relax) {
    uint64_t before = (s.octets_before_relax + s.opu - 1) / s.opu;
    out.append(name_columns + 3 + 16, ' ');
    put(out, "%s (size before relaxing)\n", size_field(before).c_str());
  }
}

void fill_line(std::string &out, uint64_t address, uint64_t size) {
  name_column(out, " *fill*");
  put(out, "0x%08" PRIx64 " %s \n", address, size_field(size).c_str());
}

// An expression as GNU ld prints it: binary operations in parentheses,
// functions as "NAME (ARGS)", numbers in hexadecimal.
std::string expression_text(const Expr &e) {
  switch (e.kind) {
  case Expr::Number: {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%" PRIx64, e.number);
    return buffer;
  }
  case Expr::Dot:
    return ".";
  case Expr::Symbol:
    return e.name;
  case Expr::Unary:
    return e.name + expression_text(*e.args[0]);
  case Expr::Binary:
    return "(" + expression_text(*e.args[0]) + " " + e.name + " " + expression_text(*e.args[1]) +
           ")";
  case Expr::Ternary:
    return expression_text(*e.args[0]) + " ? " + expression_text(*e.args[1]) + " : " +
           expression_text(*e.args[2]);
  case Expr::Call: {
    std::string text = e.name + " (";
    for (size_t i = 0; i < e.args.size(); ++i)
      text += (i ? ", " : "") + expression_text(*e.args[i]);
    return text + ")";
  }
  }
  return "";
}

// "SYMBOL = EXPRESSION"; a compound assignment reads as GNU ld shows it,
// ". += x" as ". = (. + x)".
std::string assignment_text(const Assignment &a) {
  std::string value = expression_text(*a.value);
  std::string target = a.symbol == "." ? "." : a.symbol;
  if (a.op != "=")
    value = "(" + target + " " + a.op.substr(0, a.op.size() - 1) + " " + value + ")";
  std::string text = target + " = " + value;
  return a.provide ? "PROVIDE (" + text + ")" : text;
}

// The value column of an assignment: `.` after it, or the symbol's value;
// "[!provide]" for a PROVIDE that defined nothing.
void assignment_line(std::string &out, const LinkContext &ctx, const Assignment &a,
                     uint64_t dot_after) {
  out.append(name_columns, ' ');
  if (a.symbol == ".") {
    put(out, "0x%08" PRIx64, dot_after);
  } else {
    const Symbol *s = ctx.symbols.find(a.symbol);
    if (s && s->defined && s->from_script)
      put(out, "0x%08" PRIx64, s->address());
    else
      out += "[!provide]";
  }
  out.append(24, ' ');
  out += assignment_text(a);
  out += '\n';
}

void pattern_line(std::string &out, const InputDescription &d) {
  out += " " + d.file.text + "(";
  for (size_t i = 0; i < d.sections.size(); ++i)
    out += (i ? " " : "") + d.sections[i].text;
  out += ")\n";
}

// The global symbols each input section defines, in symbol-table order.
using SymbolsBySection = std::unordered_map<const InputSection *, std::vector<const Symbol *>>;

SymbolsBySection symbols_by_section(const LinkContext &ctx) {
  SymbolsBySection index;
  for (const Symbol *sym : ctx.symbols.order)
    if (sym->defined && !sym->from_script && sym->section)
      index[sym->section].push_back(sym);
  return index;
}

void symbol_lines(std::string &out, const SymbolsBySection &index, const InputSection *s) {
  auto it = index.find(s);
  if (it == index.end())
    return;
  for (const Symbol *sym : it->second) {
    out.append(name_columns, ' ');
    put(out, "0x%08" PRIx64 "                %s\n", sym->address(), sym->name.c_str());
  }
}

const char *data_name(unsigned octets) {
  switch (octets) {
  case 1:
    return "BYTE";
  case 2:
    return "SHORT";
  case 8:
    return "QUAD";
  default:
    return "LONG";
  }
}

void output_section(std::string &out, const LinkContext &ctx, const OutputSectionCommand &os,
                    const SymbolsBySection &symbols) {
  out += '\n';
  name_column(out, os.name);
  put(out, "0x%08" PRIx64 " %s\n", os.address_value, size_field(os.size_units).c_str());
  // `cursor` is where the last item ended; a later item that starts above
  // it, or an assignment that moved `.`, leaves padding between.
  uint64_t cursor = os.address_value;
  auto pad_to = [&](uint64_t address) {
    if (address > cursor)
      fill_line(out, cursor, address - cursor);
    if (address > cursor)
      cursor = address;
  };
  for (const OutputStatement &st : os.statements) {
    switch (st.kind) {
    case OutputStatement::Assign:
      assignment_line(out, ctx, st.assign, st.dot_after);
      if (st.assign.symbol == ".")
        pad_to(st.dot_after);
      break;
    case OutputStatement::Input:
      pattern_line(out, st.input);
      for (const InputSection *s : st.input.matched) {
        if (!s->live)
          continue;
        pad_to(s->address);
        input_line(out, *s, s->address);
        cursor = s->address + s->units();
        symbol_lines(out, symbols, s);
      }
      break;
    case OutputStatement::Data: {
      pad_to(st.data.address);
      unsigned opu = os.octets_per_unit ? os.octets_per_unit : 1;
      uint64_t units = (st.data.octets + opu - 1) / opu;
      out.append(name_columns, ' ');
      put(out, "0x%08" PRIx64 " %s %s 0x%" PRIx64, st.data.address, size_field(units).c_str(),
          data_name(st.data.octets), st.data.evaluated);
      if (st.data.value->kind != Expr::Number)
        out += " " + expression_text(*st.data.value);
      out += '\n';
      cursor = st.data.address + units;
      break;
    }
    case OutputStatement::Fill:
      break;
    }
  }
  pad_to(os.address_value + os.size_units);
}

void discarded_line(std::string &out, const InputSection &s) {
  name_column(out, " " + s.name);
  put(out, "0x%08x %s %s\n", 0u, size_field(s.units()).c_str(), s.file->display.c_str());
}

void attribute_text(std::string &out, unsigned attrs) {
  // GNU ld's order: a, x, r, w, l.
  if (attrs & MemoryRegion::attr_alloc)
    out += 'a';
  if (attrs & MemoryRegion::attr_code)
    out += 'x';
  if (attrs & MemoryRegion::attr_readonly)
    out += 'r';
  if (attrs & MemoryRegion::attr_data)
    out += 'w';
  if (attrs & MemoryRegion::attr_load)
    out += 'l';
}

} // namespace

std::string format_map(const LinkContext &ctx) {
  std::string out;
  out += "\nDiscarded input sections\n\n";
  for (const OutputSectionCommand *os : ctx.outputs) {
    if (!os->discard)
      continue;
    for (const OutputStatement &st : os->statements)
      if (st.kind == OutputStatement::Input)
        for (const InputSection *s : st.input.matched)
          discarded_line(out, *s);
  }
  for (const InputSection *s : ctx.gc_removed)
    discarded_line(out, *s);

  out += "\nMemory Configuration\n\n";
  put(out, "%-16s %-18s %-18s %s\n", "Name", "Origin", "Length", "Attributes");
  for (const MemoryRegion &r : ctx.script.regions) {
    bool attributes = r.attrs || r.not_attrs;
    put(out, "%-16s 0x%08" PRIx64 "         ", r.name.c_str(), r.origin);
    char length[32];
    std::snprintf(length, sizeof length, "%08" PRIx64, r.length);
    if (attributes)
      put(out, "0x%-17s", length);
    else
      put(out, "0x%s", length);
    attribute_text(out, r.attrs);
    if (r.not_attrs) {
      out += '!';
      attribute_text(out, r.not_attrs);
    }
    out += '\n';
  }
  put(out, "%-16s 0x%08x         0x%08x\n", "*default*", 0u, 0xffffffffu);

  out += "\nLinker script and memory map\n\n";
  std::set<std::string> loaded;
  for (const InputFile *f : ctx.files)
    if (loaded.insert(f->path).second)
      put(out, "LOAD %s\n", f->path.c_str());
  for (const Assignment &a : ctx.defsyms)
    assignment_line(out, ctx, a, 0);
  SymbolsBySection symbols = symbols_by_section(ctx);
  for (const LayoutStep &step : ctx.steps) {
    if (step.assign) {
      assignment_line(out, ctx, *step.assign, step.dot_after);
      continue;
    }
    const OutputSectionCommand *os = step.output;
    if (os->discard) {
      out += "\n/DISCARD/\n";
      for (const OutputStatement &st : os->statements)
        if (st.kind == OutputStatement::Input)
          pattern_line(out, st.input);
      continue;
    }
    if (os->present)
      output_section(out, ctx, *os, symbols);
  }
  return out;
}

} // namespace vld
