#ifndef VLINK_TESTS_UNIT_SCRATCH_DIR_H
#define VLINK_TESTS_UNIT_SCRATCH_DIR_H

// A test's own folder, made fresh under the temporary directory the
// environment names (TMPDIR, as std::filesystem::temp_directory_path reads
// it) and removed with everything in it when its owner goes; and a scoped
// change of the working directory into it. Every unit test makes and
// removes its folder this one way, so that none writes under a fixed /tmp,
// runs a shell to clean up, or leaves the process inside a removed folder.
//
// Neither class throws: a folder that cannot be made or entered shows in
// ok()/enter() with the reason in error(), for the fixture to ASSERT on; a
// folder that cannot be removed or left is reported as a test failure.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace unit_test {

// Records `message` as a failure of the running test (or of the program,
// outside a test). Called from destructors: with --gtest_throw_on_failure
// the report throws, and a destructor must not.
inline void report_scratch_failure(const std::string &message) noexcept {
  try {
    ADD_FAILURE() << message;
  } catch (...) {
  }
}

class ScratchDir {
public:
  // Makes "<temporary directory>/<stem>.XXXXXX"; `stem` names the test file.
  explicit ScratchDir(std::string_view stem) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    // Absolute, so that the path still holds after a change of directory.
    if (!ec)
      base = std::filesystem::absolute(base, ec);
    if (ec) {
      const char *tmpdir = std::getenv("TMPDIR");
      error_ = "no temporary directory (TMPDIR=" + std::string(tmpdir ? tmpdir : "") +
               "): " + ec.message();
      return;
    }
    std::string pattern = (base / (std::string(stem) + ".XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
      error_ = "cannot make " + pattern + ": " + std::strerror(errno);
      return;
    }
    path_ = pattern;
    str_ = pattern;
  }
  ~ScratchDir() {
    if (!ok())
      return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    if (ec)
      report_scratch_failure("cannot remove " + str_ + ": " + ec.message());
  }
  ScratchDir(const ScratchDir &) = delete;
  ScratchDir &operator=(const ScratchDir &) = delete;

  bool ok() const { return !str_.empty(); }
  // Why the folder could not be made.
  const std::string &error() const { return error_; }

  const std::filesystem::path &path() const { return path_; }
  const std::string &str() const { return str_; }
  // The path of `name` inside the folder.
  std::string at(std::string_view name) const { return str_ + "/" + std::string(name); }

private:
  std::filesystem::path path_;
  std::string str_;
  std::string error_;
};

// Works inside a folder from enter() until it goes, then returns to the
// directory that was current before. Declared after the ScratchDir it
// enters, it goes first, so the folder is left before it is removed.
class WorkingDirectory {
public:
  WorkingDirectory() = default;
  ~WorkingDirectory() {
    if (previous_.empty())
      return;
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    if (ec)
      report_scratch_failure("cannot return to " + previous_.string() + ": " + ec.message());
  }
  WorkingDirectory(const WorkingDirectory &) = delete;
  WorkingDirectory &operator=(const WorkingDirectory &) = delete;

  // Makes `dir` the working directory; false, with error() saying why,
  // when it cannot be entered. Once per owner.
  bool enter(const std::filesystem::path &dir) {
    if (!previous_.empty()) {
      error_ = "already working inside a folder";
      return false;
    }
    std::error_code ec;
    std::filesystem::path previous = std::filesystem::current_path(ec);
    if (!ec)
      std::filesystem::current_path(dir, ec);
    if (ec) {
      error_ = "cannot work inside " + dir.string() + ": " + ec.message();
      return false;
    }
    previous_ = previous;
    return true;
  }
  const std::string &error() const { return error_; }

private:
  std::filesystem::path previous_;
  std::string error_;
};

} // namespace unit_test

#endif
