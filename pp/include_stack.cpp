#include "include_stack.h"

#include "include_paths.h"
#include "whole_file.h"

#include <cerrno>
#include <sys/stat.h>

namespace vpp {

IncludeStack::IncludeStack(std::vector<SearchDir> search, bool collect_deps, LexMode &mode,
                           SymbolTable &symbols, Diagnostics &diags)
    : search_(std::move(search)), collect_deps_(collect_deps), mode_(mode), symbols_(symbols),
      diags_(diags) {}

CachedFile *IncludeStack::load(const std::string &path, int &error) {
  auto it = files_.find(path);
  if (it != files_.end())
    return &it->second;
  std::string raw;
  // A source of more than 2 GiB is refused.
  if (!fileio::read_whole_file(path, raw, 0x7fffffffu)) {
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

bool IncludeStack::find(const std::string &name, bool angled, int start_index,
                        const std::string &includer_dir, FoundHeader &found) const {
  auto try_path = [&](const std::string &candidate) {
    struct stat st;
    if (stat(candidate.c_str(), &st) != 0)
      return false;
    if (S_ISDIR(st.st_mode)) {
      found.saw_directory = true;
      return false;
    }
    found.path = candidate;
    return true;
  };
  if (!name.empty() && name[0] == '/') {
    found.search_index = -1;
    return try_path(name);
  }
  if (!angled && start_index == 0) {
    if (try_path(join_path(includer_dir, name))) {
      found.search_index = -1;
      return true;
    }
  }
  for (size_t i = static_cast<size_t>(start_index < 0 ? 0 : start_index); i < search_.size();
       ++i) {
    if (try_path(join_path(search_[i].name, name))) {
      found.search_index = static_cast<int>(i);
      found.sysp = search_[i].system ? 1 : 0;
      return true;
    }
  }
  return false;
}

void IncludeStack::add_dependency(const std::string &path) {
  if (collect_deps_ && dep_seen_.insert(path).second)
    deps_.push_back(path);
}

Buffer &IncludeStack::push(CachedFile *f, const std::string &path, const std::string &dir,
                           int sysp, int search_index, bool return_at_eof) {
  stacked_ids_.insert({f->dev, f->ino});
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
  buffers_.push_back(std::move(b));
  if (sysp == 0)
    add_dependency(path);
  return *buffers_.back();
}

Buffer &IncludeStack::push_main(CachedFile *f, const std::string &path) {
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "" : slash == 0 ? "/" : path.substr(0, slash);
  return push(f, path, dir, 0, -1, false);
}

Buffer *IncludeStack::push_file(CachedFile *f, const std::string &path, const std::string &dir,
                                int sysp, int search_index, bool return_at_eof) {
  if (f->guard && f->guard->macro)
    return nullptr;
  std::pair<uint64_t, uint64_t> id{f->dev, f->ino};
  if (once_ids_.count(id) && stacked_ids_.count(id))
    return nullptr;
  return &push(f, path, dir, sysp, search_index, return_at_eof);
}

Buffer &IncludeStack::push_text(std::string_view text, const std::string &presumed) {
  auto b = std::make_unique<Buffer>();
  b->text = std::make_shared<SourceText>(prepare_source(text));
  texts_.push_back(b->text);
  b->presumed = presumed;
  b->pseudo = true;
  b->lexer = std::make_unique<Lexer>(*b->text, &b->presumed, mode_, symbols_, diags_);
  buffers_.push_back(std::move(b));
  return *buffers_.back();
}

void IncludeStack::pop() { buffers_.pop_back(); }

Buffer &IncludeStack::innermost_file() {
  for (size_t i = buffers_.size(); i-- > 0;)
    if (!buffers_[i]->pseudo)
      return *buffers_[i];
  return *buffers_.back();
}

int IncludeStack::file_depth() const {
  int depth = 0;
  for (const auto &b : buffers_)
    if (!b->pseudo)
      ++depth;
  return depth;
}

} // namespace vpp
