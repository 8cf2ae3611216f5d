// Pragmas, as the system's cpp treats them in assembler source: once,
// push_macro and pop_macro, and GCC system_header, poison, dependency,
// warning and error act; "message" and "redefine_extname" are written out
// (macro-expanded) for the compiler that would follow; no other pragma is
// written, so its line is left empty. The _Pragma operator runs its string
// as a #pragma line and breaks the line it stands in.

#include "engine.h"

#include <utility>

namespace vpp {

void Engine::write_pragma(const Token &first, uint32_t line, bool directive_line, bool white) {
  if (!out_) {
    skip_rest_of_line();
    return;
  }
  if (directive_line)
    out_->line_change(first);
  out_->pragma_start(first, line, white);
  expander_.keep_directive_padding(true);
  for (;;) {
    Token t = expander_.get_token();
    if (t.kind == Tok::Eof)
      break;
    out_->token(t);
  }
  expander_.keep_directive_padding(false);
  out_->pragma_end(line);
}

Engine::PragmaKind Engine::do_pragma(const Token &name, Buffer &b, bool directive_line) {
  std::vector<Token> words;
  for (;;) {
    Token t = directive_token();
    if (t.kind == Tok::Eof)
      break;
    words.push_back(t);
    // The two pragmas the system's cpp writes out for the compiler after it,
    // their text macro-expanded.
    if (words.size() == 1 && t.kind == Tok::Name &&
        (t.spelling() == "message" || t.spelling() == "redefine_extname")) {
      if (directive_line)
        write_pragma(t, t.line, true, (t.flags & kPrevWhite) != 0);
      else
        write_pragma(t, pragma_operator_line_, false, pragma_operator_white_);
      return PragmaKind::Written;
    }
    if (words.size() == 2 && words[0].spelling() == "GCC" && words[1].spelling() == "poison")
      mode_.poisoned_ok = true;
  }
  mode_.poisoned_ok = false;
  Location loc{report_.file(), name.line, name.col};
  auto word_is = [&](size_t i, const char *w) {
    return i < words.size() && words[i].kind == Tok::Name && words[i].spelling() == w;
  };
  bool known = word_is(0, "once") || word_is(0, "push_macro") || word_is(0, "pop_macro") ||
               (word_is(0, "GCC") && (word_is(1, "poison") || word_is(1, "system_header") ||
                                      word_is(1, "dependency") || word_is(1, "warning") ||
                                      word_is(1, "error")));
  if (!known)
    return PragmaKind::Unknown;
  if (directive_line && out_)
    out_->line_change(words[0]);
  bool in_main = &includes_.main() == &b;
  if (word_is(0, "once") && words.size() == 1) {
    // The main file too is read once: one of its headers that includes
    // it again finds nothing to read.
    if (in_main)
      report_.warning(loc, "#pragma once in main file");
    if (b.file)
      includes_.mark_read_once(*b.file);
    return PragmaKind::Acted;
  }
  if (word_is(0, "push_macro") || word_is(0, "pop_macro")) {
    // ( "NAME" ): the definition of NAME, or its absence, is saved on a
    // stack of its own and restored by the matching pop.
    bool push = word_is(0, "push_macro");
    if (words.size() != 4 || !words[1].is(Tok::OpenParen) || !words[2].is(Tok::String) ||
        words[2].text[0] != '"' || !words[3].is(Tok::CloseParen)) {
      report_.error(loc, std::string("invalid #pragma ") + (push ? "push_macro" : "pop_macro") +
                             " directive");
      return PragmaKind::Acted;
    }
    std::string_view lit = words[2].spelling();
    Symbol *sym = symbols_.intern(lit.substr(1, lit.size() - 2));
    std::vector<Macro *> &saved = pushed_macros_[sym];
    if (push) {
      saved.push_back(sym->macro);
    } else if (!saved.empty()) {
      sym->macro = saved.back();
      saved.pop_back();
    }
    return PragmaKind::Acted;
  }
  if (word_is(0, "GCC") && word_is(1, "poison")) {
    for (size_t i = 2; i < words.size(); ++i) {
      if (words[i].kind != Tok::Name) {
        report_.error(loc, "invalid #pragma GCC poison directive");
        break;
      }
      Symbol *sym = words[i].sym;
      if (sym->poisoned)
        continue;
      if (sym->macro)
        report_.warning(Location{report_.file(), words[i].line, words[i].col},
                        "poisoning existing macro \"" + std::string(sym->name) + "\"");
      sym->poisoned = true;
    }
    return PragmaKind::Acted;
  }
  if (word_is(0, "GCC") && word_is(1, "system_header") && words.size() == 2) {
    if (in_main) {
      report_.warning(loc, "#pragma system_header ignored outside include file");
    } else {
      b.sysp = 1;
      if (out_)
        out_->file_change(FileChange::Rename, b.presumed, b.lexer->line() + 1, 1, 0);
    }
    return PragmaKind::Acted;
  }
  if (word_is(0, "GCC") && (word_is(1, "warning") || word_is(1, "error"))) {
    if (words.size() == 3 && words[2].kind == Tok::String) {
      std::string_view s = words[2].spelling();
      std::string msg(s.substr(1, s.size() - 2));
      if (word_is(1, "error"))
        report_.error(loc, msg);
      else
        report_.warning(loc, msg);
    }
  }
  return PragmaKind::Acted; // GCC dependency: the dates of files are no concern here
}

// _Pragma("text") runs "#pragma text". The text after it goes on on a line
// of its own, after a marker, indented as the line it stands in.
bool Engine::run_pragma_operator(const Token &name, uint32_t line) {
  Location loc = report_.here();
  Token open = expander_.get_plain_token();
  Token str = open.kind == Tok::OpenParen ? expander_.get_plain_token() : open;
  Token close =
      str.kind == Tok::String && open.kind == Tok::OpenParen ? expander_.get_plain_token() : str;
  if (open.kind != Tok::OpenParen || str.kind != Tok::String || close.kind != Tok::CloseParen) {
    report_.error(loc, "_Pragma takes a parenthesized string literal");
    return false;
  }
  std::string_view lit = str.spelling();
  if (lit[0] == 'L')
    lit.remove_prefix(1);
  std::string text;
  for (size_t i = 1; i + 1 < lit.size(); ++i) {
    if (lit[i] == '\\' && (lit[i + 1] == '"' || lit[i + 1] == '\\') && i + 2 < lit.size())
      ++i;
    text += lit[i];
  }
  Buffer *owner = &includes_.innermost_file();
  // The pragma runs as a directive line of its own.
  std::vector<Context> saved_contexts = expander_.suspend_contexts();
  std::vector<Token> saved_lookahead;
  saved_lookahead.swap(lookahead_);
  Expander::Reading saved_reading = expander_.set_aside_reading();
  Buffer *saved_directive_buffer = directive_buffer_;
  // It may run inside the text of a pragma being written out.
  bool saved_in_directive = mode_.in_directive;
  uint32_t saved_line = pragma_operator_line_;
  bool saved_white = pragma_operator_white_;
  Buffer &b = includes_.push_text(text, owner->presumed);
  b.lexer->set_next_line(line);
  directive_buffer_ = &b;
  mode_.in_directive = true;
  pragma_operator_line_ = line;
  pragma_operator_white_ = (name.flags & kPrevWhite) != 0;
  PragmaKind kind = do_pragma(name, *owner, false);
  skip_rest_of_line();
  mode_.in_directive = saved_in_directive;
  includes_.pop();
  directive_buffer_ = saved_directive_buffer;
  expander_.restore_reading(saved_reading);
  expander_.resume_contexts(std::move(saved_contexts));
  lookahead_.swap(saved_lookahead);
  report_.set_file(includes_.top().lexer->presumed_name());
  // The text goes on where the system's cpp puts it: at the first token of
  // the last line begun outside an invocation's arguments, after a known
  // pragma has first broken the line where the file is read.
  if (out_ && kind != PragmaKind::Written) {
    if (kind == PragmaKind::Acted)
      out_->resume_line(includes_.top().lexer->line(), 1);
    out_->resume_line(fresh_line_.line, fresh_line_.col);
  }
  pragma_operator_line_ = saved_line;
  pragma_operator_white_ = saved_white;
  return true;
}

} // namespace vpp
