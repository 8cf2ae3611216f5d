// File inclusion: #include / #include_next / #import, the search through
// the includer's directory and the search list, include guards and
// #pragma once, the nesting limit, dependencies and the unportable-path
// warning.

#include "directives.h"
#include "engine.h"
#include "include_paths.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace vpp {

Engine::CachedFile *Engine::load_file(const std::string &path, int &error) {
  auto it = files_.find(path);
  if (it != files_.end())
    return &it->second;
  std::string raw;
  if (!read_file(path, raw)) {
    error = errno;
    return nullptr;
  }
  struct stat st;
  CachedFile f;
  if (stat(path.c_str(), &st) == 0) {
    f.dev = static_cast<uint64_t>(st.st_dev);
    f.ino = static_cast<uint64_t>(st.st_ino);
  }
  distinct_bytes_read_ += raw.size();
  f.text = std::make_shared<SourceText>(prepare_source(raw));
  return &files_.emplace(path, std::move(f)).first->second;
}

bool Engine::find_include(const std::string &name, bool angled, int start_index,
                          const std::string &includer_dir, std::string &path, int &found_index,
                          int &sysp, bool &saw_directory) {
  auto try_path = [&](const std::string &candidate) {
    struct stat st;
    if (stat(candidate.c_str(), &st) != 0)
      return false;
    if (S_ISDIR(st.st_mode)) {
      saw_directory = true;
      return false;
    }
    path = candidate;
    return true;
  };
  if (!name.empty() && name[0] == '/') {
    found_index = -1;
    return try_path(name);
  }
  if (!angled && start_index == 0) {
    if (try_path(join_path(includer_dir, name))) {
      found_index = -1;
      return true;
    }
  }
  for (size_t i = static_cast<size_t>(start_index < 0 ? 0 : start_index); i < config_.search.size();
       ++i) {
    if (try_path(join_path(config_.search[i].name, name))) {
      found_index = static_cast<int>(i);
      sysp = config_.search[i].system ? 1 : 0;
      return true;
    }
  }
  return false;
}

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
  Buffer &cur = *buffers_.back();
  const char *dname = directive_name(kind);
  mode_.angled_headers = true;
  Token t = directive_token();
  mode_.angled_headers = false;
  Location loc{last_file_, t.line, t.col};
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
          error(loc, "missing terminating > character");
          break;
        }
        if (p.flags & kPrevWhite)
          name += ' ';
        name.append(p.spelling());
      }
    } else {
      error(loc, std::string("#") + dname + " expects \"FILENAME\" or <FILENAME>");
      return;
    }
  }
  if (name.empty()) {
    error(loc, std::string("empty filename in #") + dname);
    return;
  }
  {
    Token e = directive_token_expanded();
    if (e.kind != Tok::Eof)
      warning(loc, std::string("extra tokens at end of #") + dname + " directive");
  }
  int depth = 0;
  for (const auto &b : buffers_)
    if (!b->pseudo)
      ++depth;
  if (depth >= config_.limits.include_depth) {
    // Nearly always an include loop: one message, and the run stops.
    fatal(loc, "#include nested depth " + std::to_string(depth) + " exceeds maximum of " +
                   std::to_string(config_.limits.include_depth));
    return;
  }
  size_t max_files = max_files_entered(config_.limits, distinct_bytes_read_);
  if (++includes_entered_ > max_files) {
    fatal(loc, "too many files included (more than " + std::to_string(max_files) +
                   "); is there an include loop?");
    return;
  }
  if (kind == kDirImport)
    warning(Location{last_file_, directive_line_, directive_col_},
            "#import is a deprecated GCC extension");
  int start = 0;
  if (kind == kDirIncludeNext) {
    if (buffers_.size() == 1) {
      warning(Location{last_file_, directive_line_, directive_col_},
              "#include_next in primary source file");
    } else {
      start = cur.search_index + 1;
      if (cur.search_index < 0)
        start = -1; // not the includer's directory, but the whole list
    }
  }
  if (config_.unportable_paths && name.find('\\') != std::string::npos)
    warning(loc, "unportable include path found: " + name);
  std::string path;
  int index = -1;
  int sysp = cur.sysp;
  bool saw_dir = false;
  if (!find_include(name, angled, start, cur.dir, path, index, sysp, saw_dir)) {
    fatal(loc, name + (saw_dir ? ": Is a directory" : ": No such file or directory"));
    return;
  }
  if (config_.unportable_paths && name.find('\\') == std::string::npos) {
    std::string dir = path.substr(0, path.size() - name.size());
    if (unportable_spelling(name, stored_spelling(dir, name)))
      warning(loc, "unportable include path found: " + name);
  }
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "" : slash == 0 ? "/" : path.substr(0, slash);
  int err = 0;
  CachedFile *f = load_file(path, err);
  if (!f) {
    fatal(loc, name + ": " + strerror(err));
    return;
  }
  if (kind == kDirImport)
    once_ids_.insert({f->dev, f->ino});
  push_file(path, dir, sysp, index, directive_line_, false);
}

bool Engine::has_include(const Token &op, bool next, bool &found) {
  Location loc = here();
  std::string opname(op.spelling());
  auto plain = [&]() {
    for (;;) {
      Token t = get_token();
      if (t.kind != Tok::Padding)
        return t;
    }
  };
  Token open = plain();
  if (open.kind != Tok::OpenParen) {
    error(loc, "missing '(' before \"" + opname + "\" operand");
    error(loc, "operator \"" + opname + "\" requires a header-name");
    return false;
  }
  mode_.angled_headers = true;
  Token t = plain();
  mode_.angled_headers = false;
  std::string name;
  bool angled = false;
  const bool one_token = read_header_name(t, name, angled);
  if (!one_token && t.kind == Tok::Less) {
    angled = true;
    for (;;) {
      Token p = plain();
      if (p.kind == Tok::Greater)
        break;
      if (p.kind == Tok::Eof || p.kind == Tok::CloseParen) {
        error(here(), "operator \"" + opname + "\" requires a header-name");
        return false;
      }
      if (p.flags & kPrevWhite)
        name += ' ';
      name.append(p.spelling());
    }
  } else if (!one_token) {
    error(here(), "operator \"" + opname + "\" requires a header-name");
    if (t.kind == Tok::Eof)
      error(here(), "missing ')' after \"" + opname + "\" operand");
    return false;
  }
  Token close = plain();
  if (close.kind != Tok::CloseParen) {
    error(here(), "missing ')' after \"" + opname + "\" operand");
    return false;
  }
  Buffer &cur = *buffers_.back();
  int start = 0;
  if (next && buffers_.size() > 1)
    start = cur.search_index < 0 ? -1 : cur.search_index + 1;
  std::string path;
  int index = -1, sysp = 0;
  bool saw_dir = false;
  found = !name.empty() && find_include(name, angled, start, cur.dir, path, index, sysp, saw_dir);
  return true;
}

bool Engine::push_file(const std::string &path, const std::string &dir, int sysp,
                       int search_index, uint32_t include_line, bool return_at_eof) {
  int err = 0;
  CachedFile *f = load_file(path, err);
  if (!f) {
    fatal(Location{last_file_, include_line, 0}, path + ": " + strerror(err));
    return false;
  }
  if (f->guard && f->guard->macro)
    return false;
  std::pair<uint64_t, uint64_t> id{f->dev, f->ino};
  if (once_ids_.count(id) && stacked_ids_.count(id))
    return false;
  stacked_ids_.insert(id);
  auto b = std::make_unique<Buffer>();
  b->text = f->text;
  b->path = path;
  b->presumed = path;
  b->dir = dir;
  b->file = f;
  b->sysp = sysp;
  b->search_index = search_index;
  b->return_at_eof = return_at_eof;
  b->lexer = std::make_unique<Lexer>(*b->text, &b->presumed, mode_, symbols_, diags_);
  last_file_ = &b->presumed;
  buffers_.push_back(std::move(b));
  conds_.enter_file();
  if (config_.collect_deps && sysp == 0 && dep_seen_.insert(path).second)
    deps_.push_back(path);
  if (out_)
    out_->file_change(FileChange::Enter, path, 1, sysp, include_line);
  return true;
}

void Engine::pop_buffer() {
  Buffer &b = *buffers_.back();
  for (const OpenConditional &c : conds_.open_in_file())
    error(Location{&b.presumed, c.line, c.col},
          std::string("unterminated #") + directive_name(c.type));
  Symbol *guard = conds_.leave_file();
  if (b.file && !b.file->guard)
    b.file->guard = guard;
  bool pre_included = b.return_at_eof;
  buffers_.pop_back();
  Buffer &p = *buffers_.back();
  last_file_ = &p.presumed;
  if (!out_)
    return;
  if (pre_included)
    out_->file_change(FileChange::Leave, command_line_name_, 0, 0, 0);
  else
    out_->file_change(FileChange::Leave, p.presumed, p.lexer->line() + 1, p.sysp, 0);
}

} // namespace vpp
