#ifndef VLINK_BENCH_SCRATCH_DIR_H
#define VLINK_BENCH_SCRATCH_DIR_H

// The folder a benchmark program writes its generated inputs into: made
// under /tmp on first use, removed with everything in it when the program
// ends.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

class ScratchDir {
public:
  explicit ScratchDir(const std::string &stem) {
    std::string pattern = "/tmp/" + stem + ".XXXXXX";
    if (!mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    if (ec)
      std::fprintf(stderr, "could not remove %s\n", path_.c_str());
  }
  ScratchDir(const ScratchDir &) = delete;
  ScratchDir &operator=(const ScratchDir &) = delete;
  const std::string &path() const { return path_; }

private:
  std::string path_;
};

// The program's one scratch folder, named after `stem`.
inline const std::string &scratch_dir(const std::string &stem) {
  static const ScratchDir dir(stem);
  return dir.path();
}

} // namespace bench

#endif
