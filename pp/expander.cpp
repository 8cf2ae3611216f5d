// Macro expansion: the stack of expansion contexts over the file's tokens,
// argument collection, substitution with "#" and "##", and the padding
// tokens that tell the output writer where blanks belong.
//
// The part. The expander is what the engine's main loop, its directive
// lines that want expanded tokens (#if, #line, computed includes) and the
// pragmas written out read from: get_token gives the next token with
// macros expanded. Its state is its own (expander.h): the contexts, the
// argument pool, how it is reading (Reading), and the counts of the
// runaway limits. Below it lies a TokenSource, the engine, which gives the
// tokens of the files with directives and skipped groups already handled,
// takes a token back, runs a _Pragma and spells a built-in: those need the
// include stack, the directives and the output, which the expander does
// not see. Above the source the expander reads and writes only the macro
// table (each Symbol's definition and disabled flag), the arena, the
// lexers' mode and the Reporter. The engine reaches into it only through
// its small interface: setting the reading aside for a directive line or a
// _Pragma, holding expansion off ("defined X"), keeping the padding of a
// pragma written out, dropping or suspending the contexts.
//
// Contexts. get_token reads from the innermost expansion context while one
// is left and from the source when none is. Expanding a macro pushes a
// context over its replacement: over the body itself for an object-like
// macro or one without parameters, over a fresh list for a function-like
// macro with arguments substituted.
// Reading goes on from that context, so whatever the replacement holds is
// rescanned together with the tokens after it, as the language wants: a
// function-like macro at the end of a replacement may take its arguments
// from the file.
//
// Disabling. The macro of a live context is disabled: its name read while
// the context is live does not expand, and is marked kNoExpand so that it
// never expands later either, wherever it ends up (the "painted" names of
// the rescanning rule). The macro is enabled again when the context is
// popped, at the first read past its last token: a function-like macro
// that ends the replacement and takes its arguments from the file reads
// them with the outer macro enabled again, while a name of the outer macro
// read before that stays painted. A _Pragma suspends the live contexts
// while it runs as a directive line of its own; their macros stay
// disabled until the contexts are resumed and popped.
//
// Arguments. While an invocation looks for its "(" and collects its
// arguments nothing expands (reading_.prevent_expansion), and
// parsing_args() tells the source which stage is on: a "#" line met
// while looking for the "(" ends the search (the name was no invocation)
// and is then read as a directive; one met while collecting is a directive
// at once. An argument is used raw as an operand of "#" or "##" and otherwise
// macro-expanded, once, the first time it is needed: it is pushed as a
// context of its own ending in an Eof sentinel and read to that sentinel.
// Arguments live in a pool with one level per nested invocation, so their
// vectors are reused from one invocation to the next.
//
// Pasting and stringifying. "##" is recorded as kPasteLeft on its left
// operand when the definition is read; the paste happens when that token
// is read from its context (paste_all, joining through paste.h), and the
// result is pushed as a context of one token, so that it is rescanned. "#"
// is recorded as kStringify on the parameter and spelled (stringify.h)
// during substitution, which also resolves __VA_OPT__.
//
// Padding. A replacement leaves no trace in the text but blanks: the
// output writes a blank where the source had white space, and must not
// write two tokens that would lex as one side by side. Padding tokens
// carry that information through the contexts: one made from a source
// token (kPadSource) stands for that token's leading white space (a macro
// name replaced by nothing still leaves its blank), one without a source
// only keeps the tokens on either side apart. The output writer and
// stringify read a run of paddings before a token with one rule (PaddingRun
// in token.h): the first padding with a source says whether a blank goes
// before the token, a later one without a source takes back a "no", and
// when nothing is said the token's own white space decides. Wherever there
// was padding, the output also puts a blank between two tokens that would
// lex as one. On a directive line paddings are dropped, as the directive
// reads tokens, not text, unless the line is a pragma written out
// (keep_directive_padding).
//
// __LINE__ in a replacement means the line of the outermost invocation;
// each context carries that line (exp_line), and the source is told it
// when it spells a built-in or runs a _Pragma. The runaway limits
// (runaway_limits.h) bound the tokens one outermost invocation and all
// expansions of the run may produce, the latter growing with the tokens
// the source has read. After a fatal error get_token gives Eof at once;
// the Reporter sets the expander's own stop flag, so that this check, made
// for every token, reads a field of the expander.

#include "expander.h"
#include "check.h"
#include "paste.h"
#include "stringify.h"

#include <cstring>

namespace vpp {

namespace {

Token padding_from(const Token &source) {
  Token p;
  p.kind = Tok::Padding;
  p.flags = kPadSource | (source.flags & kPrevWhite);
  p.line = source.line;
  p.col = source.col;
  return p;
}

Token avoid_paste() {
  Token p;
  p.kind = Tok::Padding;
  return p;
}

constexpr int kMaxArgNesting = 500;

} // namespace

Expander::Expander(TokenSource &source, SymbolTable &symbols, TextArena &arena, LexMode &mode,
                   Reporter &report, const Limits &limits, const size_t &tokens_read)
    : source_(source), symbols_(symbols), arena_(arena), mode_(mode), report_(report),
      limits_(limits), tokens_read_(tokens_read), sym_va_opt_(symbols.intern("__VA_OPT__")),
      expansion_limit_(max_expansion_tokens(limits, 0)) {
  report.also_stop(&stopped_);
}

uint32_t Expander::top_exp_line() const {
  return contexts_.empty() ? report_.line() : contexts_.top().exp_line;
}

void Expander::backup(const Token &t, bool from_context) {
  if (from_context) {
    PP_CHECK(!contexts_.empty());
    --contexts_.top().cur;
  } else {
    source_.unread_file_token(t);
  }
}

// The line __LINE__ means for token t: its own line when it comes from a
// source line, else the line of the outermost macro invocation.
uint32_t Expander::current_exp_line(const Token &t) const {
  if (!(t.flags & kFromMacro) || contexts_.empty())
    return t.line;
  return contexts_.top().exp_line;
}

Token Expander::get_token() {
  for (;;) {
    if (stopped_) {
      Token eof;
      eof.kind = Tok::Eof;
      return eof;
    }
    Token t;
    if (contexts_.empty()) {
      t = source_.next_file_token();
    } else {
      Context &c = contexts_.top();
      if (c.cur != c.end) {
        t = *c.cur++;
        if (++expansion_tokens_ > limits_.invocation_tokens) {
          report_.fatal("expansion of macro \"" + std::string(top_macro_ ? top_macro_->name : "") +
                        "\" produces more than " + std::to_string(limits_.invocation_tokens) +
                        " tokens");
          continue;
        }
        if (++total_expansion_tokens_ > expansion_limit_ &&
            total_expansion_tokens_ >
                (expansion_limit_ = max_expansion_tokens(limits_, tokens_read_))) {
          report_.fatal("macro expansions produce more than " + std::to_string(expansion_limit_) +
                        " tokens in all");
          continue;
        }
        if (t.flags & kPasteLeft) {
          paste_all(t);
          if (mode_.in_directive && !reading_.directive_padding)
            continue;
          return padding_from(t);
        }
      } else {
        contexts_.pop();
        if (mode_.in_directive && !reading_.directive_padding)
          continue;
        return avoid_paste();
      }
    }
    if (t.kind != Tok::Name || (t.flags & kNoExpand))
      return t;
    Symbol *sym = t.sym;
    if (!sym->macro)
      return t;
    if (sym->disabled) {
      t.flags |= kNoExpand;
      return t;
    }
    if (reading_.prevent_expansion)
      return t;
    if (enter_macro(t)) {
      if (mode_.in_directive && !reading_.directive_padding)
        continue;
      return padding_from(t);
    }
    return t;
  }
}

bool Expander::enter_macro(const Token &name) {
  Symbol *sym = name.sym;
  Macro *m = sym->macro;
  bool outermost = contexts_.empty();
  if (outermost) {
    expansion_tokens_ = 0;
    top_macro_ = sym;
  }
  uint32_t exp_line = current_exp_line(name);
  // _Pragma is not run in a directive, nor while an argument is
  // pre-expanded: it runs where the argument lands, once per use.
  if (m->builtin == Builtin::Pragma) {
    // In the text of a pragma written out it runs, as elsewhere.
    if ((mode_.in_directive && !reading_.directive_padding) || expanding_args_ ||
        !source_.run_pragma_operator(name, exp_line))
      return false;
    // The text after it starts afresh: its own white space decides.
    std::vector<Token> v = contexts_.take_vector();
    v.push_back(avoid_paste());
    contexts_.push(nullptr, std::move(v), exp_line);
    return true;
  }
  if (m->builtin == Builtin::HasInclude || m->builtin == Builtin::HasIncludeNext) {
    // An operator of #if, which reads it there.
    if (!mode_.in_directive)
      report_.error("\"" + std::string(sym->name) + "\" used outside of preprocessing directive");
    return false;
  }
  if (m->builtin != Builtin::None) {
    std::vector<Token> v = contexts_.take_vector();
    v.push_back(source_.builtin_token(m->builtin, name, exp_line));
    contexts_.push(nullptr, std::move(v), exp_line);
    return true;
  }
  if (!m->funlike) {
    contexts_.push_view(sym, m->body, exp_line);
    return true;
  }
  if (arg_depth_ >= static_cast<size_t>(kMaxArgNesting)) {
    report_.fatal("macro invocations nested too deeply");
    return false;
  }
  if (arg_pool_.size() <= arg_depth_)
    arg_pool_.emplace_back();
  size_t level = arg_depth_++;
  std::vector<MacroArgument> &args = arg_pool_[level];
  ++reading_.prevent_expansion;
  reading_.parsing_args = 1;
  bool ok = collect_invocation(sym, m, args);
  reading_.parsing_args = 0;
  mode_.args_newline_white = false;
  --reading_.prevent_expansion;
  if (ok) {
    if (m->params.empty()) {
      contexts_.push_view(sym, m->body, exp_line);
    } else {
      std::vector<Token> out = contexts_.take_vector();
      replace_args(m, args, out, exp_line);
      contexts_.push(sym, std::move(out), exp_line);
    }
  }
  --arg_depth_;
  return ok;
}

// Looks for the "(" of an invocation; collects the arguments when found.
bool Expander::collect_invocation(Symbol *sym, Macro *m, std::vector<MacroArgument> &args) {
  Token t;
  bool have_padding = false;
  Token padding;
  for (;;) {
    t = get_token();
    if (t.kind != Tok::Padding)
      break;
    if (!have_padding || !(padding.flags & kPadSource) ||
        (!(padding.flags & kPrevWhite) && !(t.flags & kPadSource))) {
      padding = t;
      have_padding = true;
    }
  }
  if (t.kind == Tok::OpenParen) {
    reading_.parsing_args = 2;
    mode_.args_newline_white = true;
    return collect_args(sym, m, args);
  }
  // Not an invocation: the token is read again later. The end of a file or
  // of a directive line is not pushed back (it is read again anyway).
  if (t.kind != Tok::Eof || (t.flags & kFromMacro)) {
    // While looking for "(" nothing expands, so a token from an expansion
    // came from the innermost context, and a token from the file means no
    // context is left.
    backup(t, !contexts_.empty());
    if (have_padding) {
      std::vector<Token> v = contexts_.take_vector();
      v.push_back(padding);
      contexts_.push(nullptr, std::move(v), top_exp_line());
    }
  }
  return false;
}

static void drop_trailing_padding(std::vector<Token> &v) {
  while (!v.empty() && v.back().kind == Tok::Padding)
    v.pop_back();
}

bool Expander::collect_args(Symbol *sym, Macro *m, std::vector<MacroArgument> &args) {
  size_t nparams = m->params.size();
  size_t argc = 0;
  auto start_arg = [&]() {
    if (args.size() <= argc)
      args.emplace_back();
    MacroArgument &a = args[argc];
    a.raw.clear();
    a.expanded.clear();
    a.present = true;
    a.has_expanded = false;
    a.has_stringified = false;
    return &a;
  };
  MacroArgument *cur = start_arg();
  int depth = 0;
  Token t;
  for (;;) {
    t = get_token();
    if (t.kind == Tok::Padding) {
      if (cur->raw.empty())
        continue;
    } else if (t.kind == Tok::OpenParen) {
      ++depth;
    } else if (t.kind == Tok::CloseParen) {
      if (depth-- == 0)
        break;
    } else if (t.kind == Tok::Comma) {
      if (depth == 0 && !(m->variadic && argc + 1 == nparams)) {
        drop_trailing_padding(cur->raw);
        ++argc;
        cur = start_arg();
        continue;
      }
    } else if (t.kind == Tok::Eof) {
      break;
    }
    cur->raw.push_back(t);
  }
  drop_trailing_padding(cur->raw);
  ++argc;
  if (t.kind == Tok::Eof) {
    // The end of an argument's pre-expansion must still be seen by its reader.
    if (t.flags & kFromMacro)
      backup(t, true);
    report_.error("unterminated argument list invoking macro \"" + std::string(sym->name) + "\"");
    return false;
  }
  if (argc == 1 && nparams == 0 && args[0].raw.empty())
    argc = 0;
  if (argc < nparams) {
    if (!(argc + 1 == nparams && m->variadic)) {
      report_.error("macro \"" + std::string(sym->name) + "\" requires " + std::to_string(nparams) +
                    " arguments, but only " + std::to_string(argc) + " given");
      return false;
    }
  } else if (argc > nparams) {
    report_.error("macro \"" + std::string(sym->name) + "\" passed " + std::to_string(argc) +
                  " arguments, but takes just " + std::to_string(nparams));
    return false;
  }
  // A variadic argument left out (or the only, empty, argument of a macro
  // whose one parameter is variadic) lets ", ## __VA_ARGS__" drop the comma.
  bool va_omitted = m->variadic && (argc < nparams || (argc == 1 && args[0].raw.empty()));
  while (argc < nparams) {
    start_arg();
    ++argc;
  }
  Token eof;
  eof.kind = Tok::Eof;
  eof.flags = kFromMacro;
  for (size_t i = 0; i < nparams; ++i)
    args[i].raw.push_back(eof);
  if (va_omitted)
    args[nparams - 1].present = false;
  return true;
}

void Expander::expand_arg(MacroArgument &arg, uint32_t exp_line) {
  arg.has_expanded = true;
  arg.expanded.clear();
  if (arg.raw.empty())
    return;
  contexts_.push_view(nullptr, arg.raw, exp_line);
  ++expanding_args_;
  for (;;) {
    Token t = get_token();
    if (t.kind == Tok::Eof)
      break;
    arg.expanded.push_back(t);
  }
  --expanding_args_;
  // The sentinel has been read: its context is done.
  if (!stopped_)
    contexts_.pop();
}

Token Expander::stringify(const Token *tokens, size_t n) {
  bool dropped_backslash = false;
  Token r = stringify_tokens(tokens, n, arena_, dropped_backslash);
  if (dropped_backslash)
    report_.warning("invalid string literal, ignoring final '\\'");
  return r;
}

void Expander::replace_args(Macro *m, std::vector<MacroArgument> &args, std::vector<Token> &out,
                            uint32_t exp_line) {
  const std::vector<Token> &body = m->body;
  size_t nparams = m->params.size();
  // __VA_OPT__(...): the state of the one being read, and the index in
  // `out` of the last token before its content (-1: none).
  enum class VaOpt { Include, Drop };
  int va_state = 0;
  bool va_stringify = false;
  bool va_decided = false;
  VaOpt va_update = VaOpt::Include;
  long va_start = -1;
  bool va_open = false;
  // Whether the last operand (or chain of "##" operands) of the content
  // gave no token: a "##" after the __VA_OPT__ then pastes a placemarker,
  // so the token before it is left alone.
  bool va_last_empty = false;
  auto note_operand = [&](size_t si, bool empty) {
    bool chained = si > 0 && (body[si - 1].flags & kPasteLeft);
    va_last_empty = (chained ? va_last_empty : true) && empty;
  };
  auto last_is_va_start = [&]() {
    return va_open && va_start >= 0 && static_cast<long>(out.size()) - 1 == va_start;
  };
  for (size_t si = 0; si < body.size(); ++si) {
    const Token &src = body[si];
    if (m->variadic) {
      if (src.kind == Tok::Name && src.sym == sym_va_opt_ && va_state == 0) {
        va_state = 1;
        va_stringify = (src.flags & kStringify) != 0;
        // Padding on the left of __VA_OPT__, unless it is the right side of "##".
        if (si > 0 && !(body[si - 1].flags & kPasteLeft))
          out.push_back(padding_from(src));
        va_start = out.empty() ? -1 : static_cast<long>(out.size()) - 1;
        va_open = true;
        va_last_empty = false;
        continue;
      }
      if (va_state == 1) {
        va_state = 2;
        if (!va_decided) {
          va_decided = true;
          MacroArgument &va = args[nparams - 1];
          if (!va.has_expanded)
            expand_arg(va, exp_line);
          va_update = VaOpt::Drop;
          for (const Token &t : va.expanded)
            if (t.kind != Tok::Padding)
              va_update = VaOpt::Include;
        }
        continue;
      }
      if (va_state >= 2) {
        if (va_state == 2)
          ++va_state;
        bool end = false;
        if (src.kind == Tok::OpenParen) {
          ++va_state;
        } else if (src.kind == Tok::CloseParen && --va_state == 2) {
          va_state = 0;
          end = true;
        }
        if (end) {
          long start = va_start;
          va_open = false;
          // Padding at the end of the content goes, so a "##" after the
          // __VA_OPT__ reaches its last token.
          while (static_cast<long>(out.size()) - 1 > start && out.back().kind == Tok::Padding)
            out.pop_back();
          long last = out.empty() ? -1 : static_cast<long>(out.size()) - 1;
          if (va_stringify) {
            size_t first = start >= 0 ? static_cast<size_t>(start) + 1 : 0;
            // Pastes inside are made before the text is taken.
            std::vector<Token> parts;
            for (size_t i = first; i < out.size(); ++i) {
              Token t = out[i];
              while ((t.flags & kPasteLeft) && i + 1 < out.size()) {
                const Token &rhs = out[++i];
                if (!paste_tokens(t, rhs, symbols_, arena_, report_.diagnostics(),
                                  report_.file())) {
                  --i;
                  break;
                }
                if (!(rhs.flags & kPasteLeft))
                  break;
                t.flags |= kPasteLeft;
              }
              t.flags &= static_cast<uint8_t>(~kPasteLeft);
              parts.push_back(t);
            }
            out.resize(first);
            Token str = stringify(parts.data(), parts.size());
            str.flags = static_cast<uint8_t>((str.flags & ~kPasteLeft) | (src.flags & kPasteLeft));
            out.push_back(str);
            continue;
          }
          if (start >= 0 && last == start && (out[static_cast<size_t>(start)].flags & kPasteLeft))
            out[static_cast<size_t>(start)].flags &= static_cast<uint8_t>(~kPasteLeft);
          if ((src.flags & kPasteLeft) && !(va_last_empty && last > start)) {
            if (last >= 0 && out[static_cast<size_t>(last)].kind != Tok::Padding)
              out[static_cast<size_t>(last)].flags |= kPasteLeft;
          } else {
            out.push_back(avoid_paste());
          }
          continue;
        }
        if (va_update == VaOpt::Drop)
          continue;
      }
    }
    if (src.kind != Tok::MacroArg) {
      if (va_open)
        note_operand(si, false);
      out.push_back(src);
      continue;
    }
    MacroArgument &arg = args[src.arg];
    bool after_paste = si > 0 && (body[si - 1].flags & kPasteLeft);
    const Token *from;
    size_t count;
    long paste_flag = -1;
    bool raw = false; // an operand of "##", copied as written
    if (src.flags & kStringify) {
      if (!arg.has_stringified) {
        arg.stringified = stringify(arg.raw.data(), arg.count());
        arg.has_stringified = true;
      }
      from = &arg.stringified;
      count = 1;
    } else if (src.flags & kPasteLeft) {
      from = arg.raw.data();
      count = arg.count();
      raw = true;
    } else if (after_paste) {
      from = arg.raw.data();
      count = arg.count();
      raw = true;
      if (!out.empty()) {
        Token &last = out.back();
        if (last.kind == Tok::Comma && m->variadic && src.arg == nparams - 1) {
          // GNU comma swallowing in ", ## __VA_ARGS__".
          if (!arg.present)
            out.pop_back();
          else
            paste_flag = static_cast<long>(out.size() - 1);
        } else if (count == 0 && !last_is_va_start()) {
          paste_flag = static_cast<long>(out.size() - 1);
        }
      }
    } else {
      if (!arg.has_expanded)
        expand_arg(arg, exp_line);
      from = arg.expanded.data();
      count = arg.expanded.size();
      // At the start of a __VA_OPT__'s content, the argument's own leading
      // padding goes.
      if (last_is_va_start()) {
        while (count && from->kind == Tok::Padding) {
          ++from;
          --count;
        }
      }
    }
    if (stopped_)
      return;
    if (va_open) {
      bool empty = true;
      for (size_t i = 0; i < count && empty; ++i)
        empty = from[i].kind == Tok::Padding;
      note_operand(si, empty);
    }
    // Padding on the left of an argument, unless it is the right side of "##".
    if (si > 0 && !after_paste && !last_is_va_start())
      out.push_back(padding_from(src));
    if (count) {
      expansion_tokens_ += count;
      size_t first = out.size();
      out.insert(out.end(), from, from + count);
      // Copied as written, they now belong to this expansion: a __LINE__
      // among them means the line of the invocation, as in the body.
      if (raw)
        for (size_t i = first; i < out.size(); ++i)
          out[i].flags |= kFromMacro;
      if (src.flags & kPasteLeft)
        paste_flag = static_cast<long>(out.size() - 1);
    }
    // Avoid a paste on the right, even when the argument is empty.
    if (!(src.flags & kPasteLeft))
      out.push_back(avoid_paste());
    if (paste_flag >= 0) {
      Token &t = out[static_cast<size_t>(paste_flag)];
      t.flags = static_cast<uint8_t>((t.flags & ~kPasteLeft) | (src.flags & kPasteLeft));
    }
  }
}

void Expander::paste_all(Token lhs) {
  Context &c = contexts_.top();
  Token rhs;
  do {
    if (c.cur == c.end)
      break;
    rhs = *c.cur++;
    if (rhs.kind == Tok::Padding) {
      if (!(rhs.flags & kPadSource))
        continue;
    }
    if (!paste_tokens(lhs, rhs, symbols_, arena_, report_.diagnostics(), report_.file())) {
      --c.cur;
      break;
    }
  } while (rhs.flags & kPasteLeft);
  lhs.flags &= static_cast<uint8_t>(~kPasteLeft);
  std::vector<Token> v = contexts_.take_vector();
  v.push_back(lhs);
  contexts_.push(nullptr, std::move(v), top_exp_line());
}

} // namespace vpp
