// Directive lines: macro definitions, conditionals, includes, #line,
// diagnostics and pragmas. A "#" line that is no directive
// passes through as text, as assemblers expect.

#include "directives.h"

#include "check.h"
#include "engine.h"
#include "file_name_literal.h"

#include <cstring>
#include <utility>

namespace vpp {

static const char *const kDirectiveNames[kDirCount] = {
    "define", "undef", "include", "include_next", "import", "if",    "ifdef",  "ifndef", "elif",
    "else",   "endif", "line",    "error",        "warning", "pragma", "ident", "sccs",
    "elifdef", "elifndef", "assert", "unassert"};

void register_directives(SymbolTable &symbols) {
  for (int i = 0; i < kDirCount; ++i)
    symbols.intern(kDirectiveNames[i])->directive = static_cast<int8_t>(i);
}

const char *directive_name(int kind) {
  return kind >= 0 && kind < kDirCount ? kDirectiveNames[kind] : "";
}

static bool is_conditional(int d) {
  return d == kDirIf || d == kDirIfdef || d == kDirIfndef || d == kDirElif || d == kDirElse ||
         d == kDirEndif || d == kDirElifdef || d == kDirElifndef;
}

static std::string quoted(std::string_view s) {
  std::string r = "\"";
  r.append(s);
  r += '"';
  return r;
}

Token Engine::directive_token() { return next_file_token(); }

void Engine::skip_rest_of_line() {
  expander_.drop_contexts();
  lookahead_.clear();
  if (directive_buffer_)
    directive_buffer_->lexer->skip_line();
}

void Engine::check_eol(const char *directive) {
  Token t = directive_token();
  if (t.kind != Tok::Eof)
    report_.warning(std::string("extra tokens at end of #") + directive + " directive");
}

bool Engine::handle_directive(const Token &hash) {
  Expander::Reading saved_reading = expander_.set_aside_reading();
  bool saved_newline_white = mode_.args_newline_white;
  mode_.args_newline_white = false;
  mode_.in_directive = true;
  directive_line_ = hash.line;
  directive_col_ = hash.col;
  directive_buffer_ = &includes_.top();
  Token dname = directive_token();
  bool consumed = true;
  int dir = dname.kind == Tok::Name ? dname.sym->directive : -1;
  if (dir >= 0) {
    if (!(dir == kDirIf || dir == kDirIfdef || dir == kDirIfndef))
      conds_.note_text();
    directive_col_ = dname.col;
    if (conds_.skipping() && !is_conditional(dir)) {
      // Lines of a skipped group are not checked.
    } else if (saved_reading.parsing_args &&
               (dir == kDirInclude || dir == kDirIncludeNext || dir == kDirImport)) {
      report_.error(std::string("#") + directive_name(dir) +
                    " is not allowed inside the arguments of a macro invocation");
    } else {
      switch (dir) {
      case kDirDefine: do_define(); break;
      case kDirUndef: do_undef(); break;
      case kDirInclude:
      case kDirIncludeNext:
      case kDirImport: do_include(dir); break;
      case kDirIf:
      case kDirIfdef:
      case kDirIfndef: do_if(dir); break;
      case kDirElif:
      case kDirElifdef:
      case kDirElifndef: do_elif(dir); break;
      case kDirElse: do_else(); break;
      case kDirEndif: do_endif(); break;
      case kDirLine: do_line(); break;
      case kDirError: do_diagnostic(true, dname); break;
      case kDirWarning: do_diagnostic(false, dname); break;
      case kDirPragma: do_pragma(dname, includes_.top(), true); break;
      case kDirAssert: do_assert(true, dname); break;
      case kDirUnassert: do_assert(false, dname); break;
      default: break; // #ident and #sccs: nothing to keep
      }
    }
  } else if (dname.kind == Tok::Eof) {
    // The null directive.
  } else if (conds_.skipping()) {
    // An unknown directive in a skipped group.
  } else {
    // Not a directive: the "#" goes out as text, followed by this line. A
    // line marker ("# 5 "x.c"") is such a line too in assembler source:
    // numbering goes on from the real position.
    consumed = false;
    lookahead_.push_back(dname);
  }
  if (consumed)
    skip_rest_of_line();
  mode_.in_directive = false;
  mode_.angled_headers = false;
  expander_.restore_reading(saved_reading);
  mode_.args_newline_white = saved_newline_white;
  return consumed;
}

Symbol *Engine::lex_macro_name(const char *directive, bool is_define) {
  Token t = directive_token();
  if (t.kind == Tok::Name) {
    if (t.sym == sym_defined_ && is_define) {
      report_.error("\"defined\" cannot be used as a macro name");
      return nullptr;
    }
    return t.sym;
  }
  if (t.kind == Tok::Eof)
    report_.error(std::string("no macro name given in #") + directive + " directive");
  else
    report_.error("macro names must be identifiers");
  return nullptr;
}

void Engine::do_define() {
  Symbol *sym = lex_macro_name("define", true);
  if (!sym)
    return;
  Location loc{report_.file(), directive_line_, directive_col_};
  auto m = std::make_unique<Macro>();
  m->file = *report_.file();
  m->line = directive_line_;
  Token t = directive_token();
  if (t.kind == Tok::OpenParen && !(t.flags & kPrevWhite)) {
    m->funlike = true;
    bool want_name = true; // a parameter name may come (or ")" when none yet)
    bool after_comma = false;
    for (;;) {
      t = directive_token();
      if (t.kind == Tok::Name && want_name) {
        if (t.sym == sym_va_args_)
          report_.warning("__VA_ARGS__ can only appear in the expansion of a C99 variadic macro");
        for (Symbol *p : m->params) {
          if (p == t.sym) {
            report_.error("duplicate macro parameter \"" + std::string(t.sym->name) + "\"");
            return;
          }
        }
        m->params.push_back(t.sym);
        want_name = false;
        after_comma = false;
        continue;
      }
      if (t.kind == Tok::Ellipsis && (want_name || !m->params.empty())) {
        if (want_name)
          m->params.push_back(sym_va_args_);
        m->variadic = true;
        t = directive_token();
        if (t.kind != Tok::CloseParen) {
          report_.error("expected ')' after \"...\"");
          return;
        }
        break;
      }
      if (t.kind == Tok::CloseParen && !after_comma) {
        break;
      }
      if (t.kind == Tok::Comma && !want_name) {
        want_name = true;
        after_comma = true;
        continue;
      }
      if (t.kind == Tok::Eof) {
        report_.error(want_name && after_comma ? "expected parameter name before end of line"
                                               : "expected ')' before end of line");
        return;
      }
      report_.error(std::string(want_name ? "expected parameter name, found "
                                          : "expected ',' or ')', found ") +
                    quoted(t.spelling()));
      return;
    }
    t = directive_token();
  } else if (t.kind != Tok::Eof && !(t.flags & kPrevWhite)) {
    report_.warning("missing whitespace after the macro name");
  }
  if (!parse_define_body(*m, t))
    return;
  install_macro(sym, std::move(m), loc);
}

bool Engine::parse_define_body(Macro &m, const Token &first) {
  bool following_paste = false;
  // __VA_OPT__ in a variadic macro: 0 none, 1 its name seen, 2 just after
  // its "(", more: inside, one per open parenthesis.
  int va_state = 0;
  Token t = first;
  for (;; t = directive_token()) {
    if (m.variadic) {
      if (t.kind == Tok::Name && t.sym == sym_va_opt_) {
        if (va_state > 0) {
          report_.error("__VA_OPT__ may not appear in a __VA_OPT__");
          return false;
        }
        va_state = 1;
      } else if (va_state == 1) {
        if (t.kind != Tok::OpenParen) {
          report_.error("__VA_OPT__ must be followed by an open parenthesis");
          return false;
        }
        va_state = 2;
      } else if (va_state >= 2) {
        if ((va_state == 2 && t.kind == Tok::Paste) ||
            (t.kind == Tok::CloseParen && va_state == 3 && following_paste)) {
          report_.error("'##' cannot appear at either end of __VA_OPT__");
          return false;
        }
        if (va_state == 2)
          va_state = 3;
        if (t.kind == Tok::OpenParen)
          ++va_state;
        else if (t.kind == Tok::CloseParen && --va_state == 2)
          va_state = 0;
      }
    }
    if (t.kind == Tok::Eof)
      break;
    if (t.kind == Tok::Name && m.funlike) {
      for (size_t i = 0; i < m.params.size(); ++i) {
        if (m.params[i] == t.sym) {
          t.kind = Tok::MacroArg;
          t.arg = static_cast<uint32_t>(i);
          break;
        }
      }
    }
    if (t.kind == Tok::Name && t.sym == sym_va_args_)
      report_.warning("__VA_ARGS__ can only appear in the expansion of a C99 variadic macro");
    bool stringifiable = t.kind == Tok::MacroArg ||
                         (m.variadic && t.kind == Tok::Name && t.sym == sym_va_opt_);
    if (stringifiable && m.funlike && !m.body.empty() && m.body.back().kind == Tok::Hash) {
      // "#" before a parameter stringifies it; the "#" itself goes.
      uint8_t white = m.body.back().flags & kPrevWhite;
      t.flags = static_cast<uint8_t>((t.flags & ~kPrevWhite) | kStringify | white | kFromMacro);
      t.flags &= static_cast<uint8_t>(~kBol);
      m.body.back() = t;
      following_paste = false;
      continue;
    }
    if (t.kind == Tok::Paste) {
      if (m.body.empty()) {
        report_.error("'##' cannot appear at either end of a macro expansion");
        return false;
      }
      if (!following_paste)
        m.body.back().flags |= kPasteLeft;
      following_paste = true;
      continue;
    }
    following_paste = false;
    t.flags = static_cast<uint8_t>((t.flags & ~kBol) | kFromMacro);
    m.body.push_back(t);
  }
  if (following_paste) {
    report_.error("'##' cannot appear at either end of a macro expansion");
    return false;
  }
  if (va_state != 0) {
    report_.error("unterminated __VA_OPT__");
    return false;
  }
  if (!m.body.empty())
    m.body[0].flags &= static_cast<uint8_t>(~kPrevWhite);
  return true;
}

void Engine::install_macro(Symbol *sym, std::unique_ptr<Macro> m, const Location &loc) {
  if (sym->macro) {
    Macro *old = sym->macro;
    if (old->builtin != Builtin::None || !same_definition(*old, *m)) {
      report_.warning(loc, "\"" + std::string(sym->name) + "\" redefined");
      if (old->builtin == Builtin::None && !report_.is_fatal())
        report_.note(Location{&old->file, old->line, 0},
                     "this is the location of the previous definition");
    }
  }
  macro_store_.push_back(std::move(*m));
  sym->macro = &macro_store_.back();
}

void Engine::do_undef() {
  Symbol *sym = lex_macro_name("undef", true);
  if (!sym)
    return;
  Location loc = report_.here();
  check_eol("undef");
  if (sym->macro) {
    if (sym->macro->builtin != Builtin::None)
      report_.warning(loc, "undefining \"" + std::string(sym->name) + "\"");
    sym->macro = nullptr;
  }
}

void Engine::do_if(int kind) {
  bool take = false;
  Symbol *guard = nullptr;
  if (!conds_.skipping()) {
    if (kind == kDirIf) {
      take = eval_condition(&guard);
    } else {
      Symbol *sym = lex_macro_name(kind == kDirIfdef ? "ifdef" : "ifndef", false);
      if (sym) {
        bool defined = sym->macro != nullptr;
        take = kind == kDirIfdef ? defined : !defined;
        if (kind == kDirIfndef)
          guard = sym;
        check_eol(kind == kDirIfdef ? "ifdef" : "ifndef");
      }
    }
  }
  conds_.open(directive_line_, directive_col_, take, static_cast<uint8_t>(kind), guard);
}

// #elif, and #elifdef and #elifndef, which test a name as #ifdef and
// #ifndef do. The conditional is recorded as an #elif whichever it was.
void Engine::do_elif(int kind) {
  const std::string name = std::string("#") + directive_name(kind);
  Buffer &b = includes_.top();
  OpenConditional *c = conds_.innermost();
  if (!c) {
    report_.error(name + " without #if");
    return;
  }
  if (c->type == kDirElse) {
    report_.error(name + " after #else");
    report_.note(Location{&b.presumed, c->line, c->col}, "the conditional began here");
  }
  if (!conds_.begin_elif(kDirElif))
    return;
  if (kind == kDirElif) {
    conds_.take_elif(eval_condition(nullptr));
  } else {
    Symbol *sym = lex_macro_name(directive_name(kind), false);
    bool take = false;
    if (sym) {
      bool defined = sym->macro != nullptr;
      take = kind == kDirElifdef ? defined : !defined;
      check_eol(directive_name(kind));
    }
    conds_.take_elif(take);
  }
}

void Engine::do_else() {
  Buffer &b = includes_.top();
  OpenConditional *c = conds_.innermost();
  if (!c) {
    report_.error("#else without #if");
    return;
  }
  if (c->type == kDirElse) {
    report_.error("#else after #else");
    report_.note(Location{&b.presumed, c->line, c->col}, "the conditional began here");
  }
  conds_.begin_else(kDirElse);
  if (!c->was_skipping)
    check_eol("else");
}

void Engine::do_endif() {
  if (!conds_.innermost()) {
    report_.error("#endif without #if");
    return;
  }
  if (!conds_.innermost()->was_skipping)
    check_eol("endif");
  conds_.close();
}

static bool all_digits(std::string_view s) {
  if (s.empty())
    return false;
  for (char c : s)
    if (c < '0' || c > '9')
      return false;
  return true;
}

static bool parse_line_number(std::string_view s, uint32_t &out) {
  uint64_t v = 0;
  for (char c : s) {
    v = v * 10 + static_cast<unsigned>(c - '0');
    if (v > 0xffffffffull)
      return false;
  }
  out = static_cast<uint32_t>(v);
  return true;
}

void Engine::do_line() {
  Buffer &b = includes_.top();
  Token t = directive_token_expanded();
  if (t.kind != Tok::Number || !all_digits(t.spelling())) {
    report_.error(quoted(t.spelling()) + " after #line is not a positive integer");
    return;
  }
  uint32_t line = 0;
  if (!parse_line_number(t.spelling(), line)) {
    report_.error("line number out of range");
    return;
  }
  Token f = directive_token_expanded();
  std::string name = b.presumed;
  if (f.kind == Tok::String && f.text[0] == '"') {
    name = unquote_file_name(f.spelling());
    check_eol("line");
  } else if (f.kind != Tok::Eof) {
    report_.error("invalid filename " + quoted(f.spelling()));
    return;
  }
  b.presumed = name;
  b.lexer->set_next_line(line);
  if (out_)
    out_->file_change(FileChange::Rename, b.presumed, line, b.sysp, 0);
}

void Engine::do_diagnostic(bool is_error, const Token &name) {
  std::string msg = std::string("#") + (is_error ? "error " : "warning ");
  bool first = true;
  for (;;) {
    Token t = directive_token();
    if (t.kind == Tok::Eof)
      break;
    if (!first && (t.flags & kPrevWhite))
      msg += ' ';
    first = false;
    msg += t.spelling();
  }
  Location loc{report_.file(), name.line, name.col};
  if (is_error)
    report_.error(loc, msg);
  else
    report_.warning(loc, msg);
}

} // namespace vpp
