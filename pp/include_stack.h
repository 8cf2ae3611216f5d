#ifndef VLINK_PP_INCLUDE_STACK_H
#define VLINK_PP_INCLUDE_STACK_H

// The include stack: the buffers being read, the cache of files loaded,
// the rules that make a file be read no more, the search for a header, and
// the dependencies.
//
// A buffer is a file being read, or a pseudo-buffer: the text of a
// command-line definition or of a _Pragma, read as a directive line and
// gone when that line ends. The main file is the bottom buffer.
//
// Each file is loaded once, by the path it was opened under, and kept for
// the whole run: macro bodies point into its text, and a header included
// many times is lexed from memory. A file is not entered again when its
// include guard (found by the conditional stack) is defined, or when it was
// marked read-once (#pragma once, #import) and has been read before;
// files are known by device and inode, so two paths to one file count as
// one.
//
// The stack only keeps this state. Telling the output about file changes,
// reporting errors and the conditional stack's segments are the engine's.

#include "lexer.h"
#include "source.h"
#include "symbols.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vpp {

struct SearchDir {
  std::string name;
  bool system = false;
};

struct CachedFile {
  std::shared_ptr<SourceText> text;
  Symbol *guard = nullptr;   // include-guard macro, once known
  uint64_t dev = 0, ino = 0; // identity, for #pragma once
};

struct Buffer {
  std::shared_ptr<SourceText> text;
  std::unique_ptr<Lexer> lexer;
  std::string path;     // as opened
  std::string presumed; // as shown in markers and __FILE__
  std::string dir;      // where quoted includes look first
  CachedFile *file = nullptr;
  int sysp = 0;
  int search_index = -1; // index in the search list it was found at
  bool pseudo = false;   // command-line or _Pragma text, not a file
  bool return_at_eof = false; // pre-included: at its end the next one starts
};

// Where a header was found.
struct FoundHeader {
  std::string path;
  int search_index = -1; // -1: not through the search list
  int sysp = 0;          // left as given unless found in a search directory
  bool saw_directory = false; // a directory of that name was passed over

  // What to say when `name` was not found.
  std::string not_found_message(const std::string &name) const {
    return name + (saw_directory ? ": Is a directory" : ": No such file or directory");
  }
};

class IncludeStack {
public:
  // Lexers of the buffers read with `mode`, intern in `symbols` and report
  // to `diags`; all three outlive the stack.
  IncludeStack(std::vector<SearchDir> search, bool collect_deps, LexMode &mode,
               SymbolTable &symbols, Diagnostics &diags);

  // The file at `path`, loaded once; null with the errno value in `error`
  // when it cannot be read.
  CachedFile *load(const std::string &path, int &error);
  // The bytes of the distinct files loaded so far.
  size_t distinct_bytes_read() const { return distinct_bytes_read_; }

  // Looks `name` up: an absolute name as it is; a quoted one first in
  // `includer_dir` (unless `start_index` is not 0, as for #include_next);
  // then the search list from `start_index` (-1: from its start, without
  // the includer's directory). `found.sysp` is kept unless a search
  // directory sets it.
  bool find(const std::string &name, bool angled, int start_index,
            const std::string &includer_dir, FoundHeader &found) const;

  // The main file: the bottom buffer, read once like any other.
  Buffer &push_main(CachedFile *f, const std::string &path);
  // A file to read on top; null (nothing pushed) when its guard is defined
  // or it is read-once and has been read.
  Buffer *push_file(CachedFile *f, const std::string &path, const std::string &dir, int sysp,
                    int search_index, bool return_at_eof);
  // A text read as a line of its own, named `presumed`. The text lives as
  // long as the stack: macro bodies may point into it.
  Buffer &push_text(std::string_view text, const std::string &presumed);
  void pop();

  bool empty() const { return buffers_.empty(); }
  size_t size() const { return buffers_.size(); }
  Buffer &top() { return *buffers_.back(); }
  Buffer &main() { return *buffers_.front(); }
  // The innermost buffer that is a file; the top one when none is.
  Buffer &innermost_file();
  // How many files are open (pseudo-buffers do not count).
  int file_depth() const;

  // #pragma once or #import: the file is not to be entered again.
  void mark_read_once(const CachedFile &f) { once_ids_.insert({f.dev, f.ino}); }

  // The main file, then every user header in the order first read (when
  // collecting).
  const std::vector<std::string> &dependencies() const { return deps_; }
  // Every file loaded, by the path it was opened as.
  std::vector<std::string> files_read() const {
    std::vector<std::string> paths;
    for (const auto &entry : files_)
      paths.push_back(entry.first);
    return paths;
  }

private:
  Buffer &push(CachedFile *f, const std::string &path, const std::string &dir, int sysp,
               int search_index, bool return_at_eof);
  void add_dependency(const std::string &path);

  std::vector<SearchDir> search_;
  bool collect_deps_;
  LexMode &mode_;
  SymbolTable &symbols_;
  Diagnostics &diags_;
  std::vector<std::unique_ptr<Buffer>> buffers_;
  std::map<std::string, CachedFile> files_;
  std::vector<std::shared_ptr<SourceText>> texts_; // of the pseudo-buffers
  std::set<std::pair<uint64_t, uint64_t>> once_ids_;    // files that may be read once
  std::set<std::pair<uint64_t, uint64_t>> stacked_ids_; // files read so far
  std::vector<std::string> deps_;
  std::set<std::string> dep_seen_;
  size_t distinct_bytes_read_ = 0;
};

} // namespace vpp

#endif
