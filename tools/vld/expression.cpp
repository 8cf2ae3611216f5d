#include "expression.h"

#include "messages.h"

namespace vld {

namespace {

const OutputSectionCommand *find_output(LinkContext &ctx, const std::string &name) {
  for (const OutputSectionCommand *os : ctx.outputs)
    if (os->name == name && os->present)
      return os;
  return nullptr;
}

uint64_t align_up(uint64_t v, uint64_t a) {
  if (a <= 1)
    return v;
  return (v + a - 1) / a * a;
}

Value::Kind combine(Value::Kind a, Value::Kind b) {
  if (a == Value::Absolute || b == Value::Absolute)
    return Value::Absolute;
  if (a == Value::Relative || b == Value::Relative)
    return Value::Relative;
  return Value::Number;
}

} // namespace

Value evaluate(const Expr &e, EvalState &st) {
  switch (e.kind) {
  case Expr::Number:
    return {e.number, Value::Number};
  case Expr::Dot:
    return {st.dot, st.in_section ? Value::Relative : Value::Absolute};
  case Expr::Symbol: {
    Symbol *s = st.ctx.symbols.find(e.name);
    if (!s || !s->defined) {
      st.unresolved = true;
      if (st.report)
        error("%s:%d: undefined symbol `%s' referenced in expression", st.where, e.line,
              e.name.c_str());
      return {0, Value::Number};
    }
    // Absolute symbols count as numbers, as GNU ld treats them inside
    // output sections.
    if (s->section)
      return {s->address(), Value::Absolute};
    return {s->value, s->absolute ? Value::Number : Value::Absolute};
  }
  case Expr::Unary: {
    Value a = evaluate(*e.args[0], st);
    uint64_t v = a.v;
    if (e.name == "-")
      v = uint64_t(0) - v;
    else if (e.name == "~")
      v = ~v;
    else if (e.name == "!")
      v = v == 0;
    return {v, e.name == "+" ? a.kind : Value::Number};
  }
  case Expr::Ternary: {
    Value c = evaluate(*e.args[0], st);
    return c.v ? evaluate(*e.args[1], st) : evaluate(*e.args[2], st);
  }
  case Expr::Binary: {
    Value a = evaluate(*e.args[0], st);
    Value b = evaluate(*e.args[1], st);
    const std::string &op = e.name;
    uint64_t v = 0;
    Value::Kind kind = combine(a.kind, b.kind);
    if (op == "+") {
      // Offsets added to a section-relative address stay relative.
      if ((a.kind == Value::Relative && b.kind == Value::Number) ||
          (a.kind == Value::Number && b.kind == Value::Relative))
        kind = Value::Relative;
      v = a.v + b.v;
    } else if (op == "-") {
      if (a.kind == Value::Relative && b.kind == Value::Relative)
        kind = Value::Number;
      else if (a.kind == Value::Relative && b.kind == Value::Number)
        kind = Value::Relative;
      v = a.v - b.v;
    } else {
      if (op == "*")
        v = a.v * b.v;
      else if (op == "/" || op == "%") {
        if (b.v == 0) {
          if (st.report)
            error("%s:%d: division by zero in expression", st.where, e.line);
          st.unresolved = true;
          v = 0;
        } else {
          v = op == "/" ? a.v / b.v : a.v % b.v;
        }
      } else if (op == "<<")
        v = b.v < 64 ? a.v << b.v : 0;
      else if (op == ">>")
        v = b.v < 64 ? a.v >> b.v : 0;
      else if (op == "&")
        v = a.v & b.v;
      else if (op == "|")
        v = a.v | b.v;
      else if (op == "^")
        v = a.v ^ b.v;
      else if (op == "==")
        v = a.v == b.v;
      else if (op == "!=")
        v = a.v != b.v;
      else if (op == "<")
        v = a.v < b.v;
      else if (op == "<=")
        v = a.v <= b.v;
      else if (op == ">")
        v = a.v > b.v;
      else if (op == ">=")
        v = a.v >= b.v;
      else if (op == "&&")
        v = a.v && b.v;
      else if (op == "||")
        v = a.v || b.v;
      if (op != "&" && op != "|")
        kind = kind == Value::Relative ? Value::Absolute : kind;
    }
    return {v, kind};
  }
  case Expr::Call: {
    const std::string &f = e.name;
    if (f == "ABSOLUTE") {
      Value a = evaluate(*e.args[0], st);
      return {a.v, Value::Absolute};
    }
    if (f == "ALIGN" || f == "NEXT") {
      if (e.args.size() == 2) {
        Value base = evaluate(*e.args[0], st);
        Value a = evaluate(*e.args[1], st);
        return {align_up(base.v, a.v), base.kind};
      }
      Value a = evaluate(*e.args[0], st);
      return {align_up(st.dot, a.v), st.in_section ? Value::Relative : Value::Absolute};
    }
    if (f == "MAX" || f == "MIN") {
      Value a = evaluate(*e.args[0], st);
      Value b = evaluate(*e.args[1], st);
      uint64_t v = f == "MAX" ? std::max(a.v, b.v) : std::min(a.v, b.v);
      return {v, combine(a.kind, b.kind)};
    }
    const std::string &arg = e.args[0]->name;
    if (f == "DEFINED") {
      Symbol *s = st.ctx.symbols.find(arg);
      return {uint64_t(s && s->defined), Value::Number};
    }
    if (f == "ORIGIN" || f == "LENGTH") {
      MemoryRegion *r = st.ctx.region(arg);
      if (!r) {
        if (st.report)
          error("%s:%d: memory region `%s' not declared", st.where, e.line, arg.c_str());
        st.unresolved = true;
        return {0, Value::Number};
      }
      return {f == "ORIGIN" ? r->origin : r->length, Value::Number};
    }
    // ADDR, LOADADDR, SIZEOF, ALIGNOF of an output section.
    const OutputSectionCommand *os = find_output(st.ctx, arg);
    if (!os) {
      if (f == "SIZEOF")
        return {0, Value::Number};
      st.unresolved = true;
      if (st.report)
        error("%s:%d: undefined section `%s' referenced in expression", st.where, e.line,
              arg.c_str());
      return {0, Value::Number};
    }
    if (f == "SIZEOF")
      return {os->size_units, Value::Number};
    if (f == "ALIGNOF")
      return {1, Value::Number};
    return {os->address_value, Value::Absolute};
  }
  }
  return {0, Value::Number};
}

} // namespace vld
