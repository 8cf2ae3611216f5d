#include "include_paths.h"

#include <cctype>
#include <dirent.h>
#include <strings.h>

namespace vpp {

std::string join_path(std::string_view dir, std::string_view name) {
  if (dir.empty() || (!name.empty() && name[0] == '/'))
    return std::string(name);
  std::string r(dir);
  if (r.back() != '/')
    r += '/';
  r.append(name);
  return r;
}

// The entry of `dir` that names `component`: itself when present, else the
// first entry equal to it ignoring case, else the component unchanged.
static std::string stored_component(const std::string &dir, const std::string &component) {
  if (component == "." || component == ".." || component.empty())
    return component;
  DIR *d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d)
    return component;
  std::string folded;
  bool exact = false;
  while (struct dirent *e = readdir(d)) {
    if (component == e->d_name) {
      exact = true;
      break;
    }
    if (folded.empty() && strcasecmp(component.c_str(), e->d_name) == 0)
      folded = e->d_name;
  }
  closedir(d);
  if (exact || folded.empty())
    return component;
  return folded;
}

std::string stored_spelling(std::string_view dir, std::string_view name) {
  std::string base(dir);
  std::string out;
  size_t i = 0;
  if (!name.empty() && name[0] == '/') {
    base = "/";
    out = "/";
    i = 1;
  }
  while (i <= name.size()) {
    size_t slash = name.find('/', i);
    if (slash == std::string_view::npos)
      slash = name.size();
    std::string component(name.substr(i, slash - i));
    std::string stored = stored_component(base, component);
    out += stored;
    base = join_path(base, stored);
    if (slash < name.size())
      out += '/';
    i = slash + 1;
  }
  return out;
}

bool unportable_spelling(std::string_view written, std::string_view stored) {
  if (written.find('\\') != std::string_view::npos)
    return true;
  size_t n = written.size() < stored.size() ? written.size() : stored.size();
  for (size_t k = 1; k <= n; ++k) {
    unsigned char w = static_cast<unsigned char>(written[written.size() - k]);
    unsigned char s = static_cast<unsigned char>(stored[stored.size() - k]);
    if (isalpha(w) && w != s)
      return true;
  }
  return false;
}

} // namespace vpp
