// Fuzz target: the link-script preprocessor, a main file and the files it
// may include. The input's first byte chooses options (bit 0: no line
// markers; bit 1: dependency file; bit 2: unportable-path check; bit 3:
// "#line" markers; bit 4: the first other file is included before the main
// file). The rest is split at NUL bytes into at most six files: the first
// is main.link, each other one is its relative name, a line feed and its
// text. They are written afresh into a private directory whose inc/ is on
// the include path. Preprocessing must end with its result or with
// messages, within bounded time and memory (under tighter limits than a
// real run's).
#include "libvpp.h"
#include "scratch_dir.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr size_t max_files = 6;

// Names that lead out of the private directory into files that never end
// or never answer (/dev/zero, /dev/stdin, /proc/self/...): including those
// is what the user asked for, not a fault to find.
bool reaches_special_files(std::string_view text) {
  for (std::string_view word : {"dev", "proc", "sys"})
    if (text.find(word) != std::string_view::npos)
      return true;
  return false;
}

// A relative name inside the directory: plain characters, no "..", no
// empty component.
bool usable_name(std::string_view name) {
  if (name.empty() || name.size() > 64 || name.front() == '/' || name.back() == '/')
    return false;
  for (char c : name)
    if (!(isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-' ||
          c == '/'))
      return false;
  return name.find("//") == std::string_view::npos && name != ".." &&
         name.find("../") == std::string_view::npos &&
         name.find("/..") == std::string_view::npos && name != ".";
}

std::string files_dir() { return fuzz::scratch_dir() + "/files"; }

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  add_dir(strdup((files_dir() + "/inc").c_str()), 0);
  // Runaway inputs stop sooner than with the defaults, so that the time
  // goes to new inputs; each limit is still far above what a small input
  // reaches without running away, and a self-including file still reaches
  // the nesting depth.
  vpp::Limits limits;
  limits.files_entered = 1 << 12;
  limits.invocation_tokens = 1 << 18;
  limits.expansion_tokens = 1 << 20;
  vpp_set_limits(limits);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  std::string_view text(reinterpret_cast<const char *>(data) + 1, size - 1);
  if (reaches_special_files(text))
    return -1;  // not added to the corpus
  unsigned flags = data[0];

  // Every run starts from an empty directory, so no file of an earlier
  // input changes this one's result.
  const std::string dir = files_dir();
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  fs::create_directories(dir + "/inc");

  std::vector<std::string> paths;
  for (size_t index = 0; index < max_files && (index == 0 || !text.empty()); ++index) {
    size_t end = index + 1 < max_files ? text.find('\0') : std::string_view::npos;
    std::string_view piece = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    std::string name = "main.link";
    if (index > 0) {
      size_t nl = piece.find('\n');
      std::string_view wanted = piece.substr(0, nl);
      name = usable_name(wanted) ? std::string(wanted) : "f" + std::to_string(index) + ".h";
      piece.remove_prefix(nl == std::string_view::npos ? piece.size() : nl + 1);
    }
    // A name whose place is taken ("a" a file, then "a/b.h"; or "a/b.h",
    // then "a") leaves that file out.
    std::string path = dir + "/" + name;
    fs::create_directories(fs::path(path).parent_path(), ignored);
    FILE *f = fs::is_directory(path, ignored) ? nullptr : fopen(path.c_str(), "wb");
    if (!f)
      continue;
    bool written = fwrite(piece.data(), 1, piece.size(), f) == piece.size();
    if (fclose(f) != 0 || !written)
      continue;
    paths.push_back(path);
  }

  if (paths.empty() || paths[0] != dir + "/main.link")
    return 0;

  vpp_options *opts = vpp_options_new();
  vpp_options_set_progname(opts, "vlink");
  const char *main_file = paths[0].c_str();
  vpp_options_set_in_files(opts, 1, &main_file);
  // The outputs are files of the private directory: a failed run removes
  // its output, so nothing outside may be named here.
  const std::string out = fuzz::scratch_dir() + "/out.i", deps = fuzz::scratch_dir() + "/out.d";
  vpp_options_set_out_file(opts, out.c_str());
  vpp_options_set_line_commands(opts, !(flags & 1));
  if (flags & 2) {
    const char *target = "out.elf";
    vpp_options_set_depends_info(opts, 1, deps.c_str(), &target, 1);
  }
  vpp_options_set_unportable_paths(opts, (flags & 4) != 0);
  if (flags & 8)
    vpp_options_set_line_directive(opts, "#line");
  if ((flags & 16) && paths.size() > 1)
    vpp_options_set_cmi(opts, vpp_cmi_append(vpp_cmi_new(), paths[1].c_str()));
  preprocess_file(opts);
  vpp_options_destroy(opts);
  return 0;
}
