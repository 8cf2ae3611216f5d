#include "scratch_dir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fuzz {

namespace {

std::string dir;

void remove_dir() {
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

[[noreturn]] void give_up(const char *what, const std::string &path) {
  std::perror((std::string("fuzz harness: ") + what + " " + path).c_str());
  std::exit(2);
}

} // namespace

const std::string &scratch_dir() {
  if (dir.empty()) {
    std::error_code ec;
    std::string base = std::filesystem::temp_directory_path(ec).string();
    if (ec)
      base = "/tmp";
    std::string pattern = base + "/vlink-fuzz.XXXXXX";
    if (!mkdtemp(pattern.data()))
      give_up("cannot create a directory from", pattern);
    dir = pattern;
    std::atexit(remove_dir);
  }
  return dir;
}

void write_bytes(const std::string &path, const uint8_t *data, size_t size) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f)
    give_up("cannot write", path);
  if (size && std::fwrite(data, 1, size, f) != size)
    give_up("cannot write", path);
  if (std::fclose(f) != 0)
    give_up("cannot write", path);
}

} // namespace fuzz
