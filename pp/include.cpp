// File inclusion as the engine drives it: #include / #include_next /
// #import and __has_include, the nesting limits, the unportable-path
// warning, and entering and leaving files with the output told. What is
// read, cached, searched and skipped is the include stack's.

#include "directives.h"
#include "engine.h"
#include "include_paths.h"

#include <cstring>

namespace vpp {

// A header name written as one token: "name" (quoted) or <name> (angled).
// Anything else is not one, and may still make a header name after macro
// expansion or from several tokens.
static bool read_header_name(const Token &t, std::string &name, bool &angled) {
  if (t.kind == Tok::String && t.text[0] == '"') {
    name.assign(t.text + 1, t.len - 2);
    return true;
  }
  if (t.kind == Tok::HeaderName) {
    name.assign(t.text + 1, t.len - 2);
    angled = true;
    return true;
  }
  return false;
}

void Engine::do_include(int kind) {
  Buffer &cur = includes_.top();
  const char *dname = directive_name(kind);
  mode_.angled_headers = true;
  Token t = directive_token();
  mode_.angled_headers = false;
  Location loc{report_.file(), t.line, t.col};
  std::string name;
  bool angled = false;
  if (!read_header_name(t, name, angled)) {
    // A computed include: the line is macro-expanded first.
    lookahead_.push_back(t);
    Token h = directive_token_expanded();
    if (h.kind == Tok::String && h.text[0] == '"') {
      name.assign(h.text + 1, h.len - 2);
    } else if (h.kind == Tok::Less) {
      angled = true;
      for (;;) {
        Token p = directive_token_expanded();
        if (p.kind == Tok::Greater)
          break;
        if (p.kind == Tok::Eof) {
          report_.error(loc, "missing terminating > character");
          break;
        }
        if (p.flags & kPrevWhite)
          name += ' ';
        name.append(p.spelling());
      }
    } else {
      report_.error(loc, std::string("#") + dname + " expects \"FILENAME\" or <FILENAME>");
      return;
    }
  }
  if (name.empty()) {
    report_.error(loc, std::string("empty filename in #") + dname);
    return;
  }
  {
    Token e = directive_token_expanded();
    if (e.kind != Tok::Eof)
      report_.warning(loc, std::string("extra tokens at end of #") + dname + " directive");
  }
  int depth = includes_.file_depth();
  if (depth >= config_.limits.include_depth) {
    // Nearly always an include loop: one message, and the run stops.
    report_.fatal(loc, "#include nested depth " + std::to_string(depth) + " exceeds maximum of " +
                           std::to_string(config_.limits.include_depth));
    return;
  }
  size_t max_files = max_files_entered(config_.limits, includes_.distinct_bytes_read());
  if (++includes_entered_ > max_files) {
    report_.fatal(loc, "too many files included (more than " + std::to_string(max_files) +
                           "); is there an include loop?");
    return;
  }
  if (kind == kDirImport)
    report_.warning(Location{report_.file(), directive_line_, directive_col_},
                    "#import is a deprecated GCC extension");
  int start = 0;
  if (kind == kDirIncludeNext) {
    if (includes_.size() == 1) {
      report_.warning(Location{report_.file(), directive_line_, directive_col_},
                      "#include_next in primary source file");
    } else {
      start = cur.search_index + 1;
      if (cur.search_index < 0)
        start = -1; // not the includer's directory, but the whole list
    }
  }
  if (config_.unportable_paths && name.find('\\') != std::string::npos)
    report_.warning(loc, "unportable include path found: " + name);
  FoundHeader found;
  found.sysp = cur.sysp;
  if (!includes_.find(name, angled, start, cur.dir, found)) {
    report_.fatal(loc, found.not_found_message(name));
    return;
  }
  const std::string &path = found.path;
  if (config_.unportable_paths && name.find('\\') == std::string::npos) {
    std::string dir = path.substr(0, path.size() - name.size());
    if (unportable_spelling(name, stored_spelling(dir, name)))
      report_.warning(loc, "unportable include path found: " + name);
  }
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "" : slash == 0 ? "/" : path.substr(0, slash);
  int err = 0;
  CachedFile *f = includes_.load(path, err);
  if (!f) {
    report_.fatal(loc, name + ": " + strerror(err));
    return;
  }
  if (kind == kDirImport)
    includes_.mark_read_once(*f);
  push_file(path, dir, found.sysp, found.search_index, directive_line_, false);
}

bool Engine::has_include(const Token &op, bool next, bool &found) {
  Location loc = report_.here();
  std::string opname(op.spelling());
  Token open = expander_.get_plain_token();
  if (open.kind != Tok::OpenParen) {
    report_.error(loc, "missing '(' before \"" + opname + "\" operand");
    report_.error(loc, "operator \"" + opname + "\" requires a header-name");
    return false;
  }
  mode_.angled_headers = true;
  Token t = expander_.get_plain_token();
  mode_.angled_headers = false;
  std::string name;
  bool angled = false;
  const bool one_token = read_header_name(t, name, angled);
  if (!one_token && t.kind == Tok::Less) {
    angled = true;
    for (;;) {
      Token p = expander_.get_plain_token();
      if (p.kind == Tok::Greater)
        break;
      if (p.kind == Tok::Eof || p.kind == Tok::CloseParen) {
        report_.error("operator \"" + opname + "\" requires a header-name");
        return false;
      }
      if (p.flags & kPrevWhite)
        name += ' ';
      name.append(p.spelling());
    }
  } else if (!one_token) {
    report_.error("operator \"" + opname + "\" requires a header-name");
    if (t.kind == Tok::Eof)
      report_.error("missing ')' after \"" + opname + "\" operand");
    return false;
  }
  Token close = expander_.get_plain_token();
  if (close.kind != Tok::CloseParen) {
    report_.error("missing ')' after \"" + opname + "\" operand");
    return false;
  }
  Buffer &cur = includes_.top();
  int start = 0;
  if (next && includes_.size() > 1)
    start = cur.search_index < 0 ? -1 : cur.search_index + 1;
  FoundHeader header;
  found = !name.empty() && includes_.find(name, angled, start, cur.dir, header);
  return true;
}

bool Engine::push_file(const std::string &path, const std::string &dir, int sysp,
                       int search_index, uint32_t include_line, bool return_at_eof) {
  int err = 0;
  CachedFile *f = includes_.load(path, err);
  if (!f) {
    report_.fatal(Location{report_.file(), include_line, 0}, path + ": " + strerror(err));
    return false;
  }
  Buffer *b = includes_.push_file(f, path, dir, sysp, search_index, return_at_eof);
  if (!b)
    return false;
  report_.set_file(&b->presumed);
  conds_.enter_file();
  if (out_)
    out_->file_change(FileChange::Enter, path, 1, sysp, include_line);
  return true;
}

void Engine::pop_buffer() {
  Buffer &b = includes_.top();
  for (const OpenConditional &c : conds_.open_in_file())
    report_.error(Location{&b.presumed, c.line, c.col},
                  std::string("unterminated #") + directive_name(c.type));
  Symbol *guard = conds_.leave_file();
  if (b.file && !b.file->guard)
    b.file->guard = guard;
  bool pre_included = b.return_at_eof;
  includes_.pop();
  Buffer &p = includes_.top();
  report_.set_file(&p.presumed);
  if (!out_)
    return;
  if (pre_included)
    out_->file_change(FileChange::Leave, command_line_name_, 0, 0, 0);
  else
    out_->file_change(FileChange::Leave, p.presumed, p.lexer->line() + 1, p.sysp, 0);
}

} // namespace vpp
