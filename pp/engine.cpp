// The engine's set-up (command-line macros, the main file and pre-included
// files), its main loop, and the layer that reads tokens from the files
// with directives and line changes handled.

#include "engine.h"

#include "directives.h"

#include <cerrno>

namespace vpp {

Engine::Engine(EngineConfig config, OutputWriter *out, Diagnostics &diags)
    : config_(std::move(config)), out_(out), report_(diags), symbols_(arena_),
      includes_(config_.search, config_.collect_deps, mode_, symbols_, diags),
      expander_(*this, symbols_, arena_, mode_, report_, config_.limits, tokens_read_) {
  register_directives(symbols_);
  sym_defined_ = symbols_.intern("defined");
  sym_va_args_ = symbols_.intern("__VA_ARGS__");
  sym_va_opt_ = symbols_.intern("__VA_OPT__");
  report_.set_file(&command_line_name_);
  mode_.skipping = &conds_.skipping();
}

Engine::~Engine() = default;

bool Engine::read_main_file(const std::string &path) {
  int err = 0;
  CachedFile *f = includes_.load(path, err);
  if (!f) {
    errno = err;
    return false;
  }
  base_file_ = path;
  report_.set_file(&includes_.push_main(f, path).presumed);
  conds_.enter_file();
  if (out_)
    out_->file_change(FileChange::Rename, path, 1, 0, 0);
  return true;
}

void Engine::enter_command_line() {
  command_line_mode_ = true;
  if (out_)
    out_->file_change(FileChange::Rename, command_line_name_, 0, 0, 0);
}

void Engine::leave_command_line() {
  if (!command_line_mode_)
    return;
  command_line_mode_ = false;
  if (out_ && !includes_.empty())
    out_->file_change(FileChange::Rename, includes_.main().presumed, 1, includes_.main().sysp, 0);
}

void Engine::run_command_line_directive(int kind, const std::string &text) {
  Buffer &b = includes_.push_text(text, command_line_name_);
  b.lexer->set_next_line(1); // line 0: messages name no line
  Position saved = report_.position();
  report_.set_file(&b.presumed);
  directive_buffer_ = &b;
  directive_line_ = 0;
  directive_col_ = 0;
  mode_.in_directive = true;
  if (kind == kDirDefine)
    do_define();
  else
    do_undef();
  skip_rest_of_line();
  mode_.in_directive = false;
  includes_.pop();
  report_.set_position(saved);
}

void Engine::define(const std::string &text) {
  std::string def = text;
  size_t eq = def.find('=');
  if (eq == std::string::npos)
    def += " 1";
  else
    def[eq] = ' ';
  run_command_line_directive(kDirDefine, def);
}

void Engine::weak_define(const std::string &text) {
  size_t n = 0;
  while (n < text.size() && text[n] != '=' && text[n] != '(' && text[n] != ' ')
    ++n;
  Symbol *sym = symbols_.find(std::string_view(text).substr(0, n));
  if (sym && sym->macro)
    return;
  define(text);
}

void Engine::undefine(const std::string &name) { run_command_line_directive(kDirUndef, name); }

void Engine::pre_include(const std::string &name) { pre_includes_.push_back(name); }

void Engine::start_next_pre_include() {
  while (next_pre_include_ < pre_includes_.size()) {
    const std::string &name = pre_includes_[next_pre_include_++];
    FoundHeader found;
    Location loc{&command_line_name_, 0, 0};
    if (!includes_.find(name, false, 0, !name.empty() && name[0] == '/' ? "" : ".", found)) {
      report_.fatal(loc, found.not_found_message(name));
      return;
    }
    size_t slash = found.path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "" : found.path.substr(0, slash);
    if (push_file(found.path, dir, found.sysp, found.search_index, 0, true))
      return;
  }
  leave_command_line();
}

void Engine::run() {
  if (includes_.empty())
    return;
  if (next_pre_include_ < pre_includes_.size())
    start_next_pre_include();
  for (;;) {
    Token t = expander_.get_token();
    if (t.kind == Tok::Eof)
      break;
    if (out_)
      out_->token(t);
  }
  expander_.drop_contexts();
  if (!report_.is_fatal()) {
    for (const OpenConditional &c : conds_.open_in_file())
      report_.error(Location{&includes_.main().presumed, c.line, c.col},
                    std::string("unterminated #") + directive_name(c.type));
  }
  // After a fatal error the text stops where it was, its last line
  // unfinished, as the system's cpp leaves it.
  if (out_)
    out_->finish(!report_.is_fatal());
}

Token Engine::lex_file() {
  for (;;) {
    Buffer &b = includes_.top();
    Token t = b.lexer->lex();
    ++tokens_read_;
    report_.set_position(b.lexer->presumed_name(), t.line, t.col);
    if (t.kind != Tok::Eof || mode_.in_directive || expander_.parsing_args() || report_.is_fatal())
      return t;
    if (includes_.size() == 1 || b.pseudo)
      return t;
    bool pre_included = b.return_at_eof;
    pop_buffer();
    if (pre_included)
      start_next_pre_include();
  }
}

Token Engine::next_file_token() {
  for (;;) {
    // A fatal error ends the text at once, also in the middle of the
    // directive loop: no line after it goes out.
    if (report_.is_fatal() && !mode_.in_directive) {
      Token eof;
      eof.kind = Tok::Eof;
      return eof;
    }
    Token t;
    if (!lookahead_.empty()) {
      t = lookahead_.back();
      lookahead_.pop_back();
    } else {
      t = lex_file();
      // A line read afresh, not while an invocation looks for its
      // arguments (a token read again from the lookahead does not count).
      if ((t.flags & kBol) && expander_.parsing_args() == 0 && !mode_.in_directive)
        fresh_line_ = t;
    }
    if (mode_.in_directive || report_.is_fatal())
      return t;
    if (t.flags & kBol) {
      if (t.kind == Tok::Hash && expander_.parsing_args() != 1) {
        if (handle_directive(t))
          continue;
      }
      if (!conds_.skipping() && expander_.parsing_args() == 0 && t.kind != Tok::Eof && out_)
        out_->line_change(t);
    }
    conds_.note_text();
    if (conds_.skipping() && t.kind != Tok::Eof)
      continue;
    return t;
  }
}

} // namespace vpp
