// mkobj: writes a DSP relocatable object from a text description, so that
// tests can make objects of every shape (see README.md beside this file).
//
// The object is written to a temporary file beside the output and renamed
// into place only when complete, so a failed run leaves no output at all.
#include "description.h"
#include "writer.h"
#include "whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

const char usage[] = "usage: mkobj DESC -o OUT.o\n";

bool is_device_or_pipe(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 &&
         (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode) ||
          S_ISSOCK(st.st_mode));
}

bool copy_file(const char *from, const std::string &to, std::string &message) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
  out.flush();
  if (!in || !out) {
    message = strerror(errno);
    return false;
  }
  return true;
}

// Name of the temporary file while it exists, for the signal handler.
char temporary_path[4096];

void remove_temporary_and_reraise(int sig) {
  if (temporary_path[0])
    unlink(temporary_path);
  signal(sig, SIG_DFL);
  raise(sig);
}

int fail(const std::string &message) {
  fprintf(stderr, "mkobj: error: %s\n", message.c_str());
  return 1;
}

bool read_file(const std::string &path, std::string &text) {
  if (path == "-") {
    std::ostringstream buf;
    buf << std::cin.rdbuf();
    text = buf.str();
    return !std::cin.bad();
  }
  return fileio::read_whole_file(path, text, text.max_size());
}

}  // namespace

int main(int argc, char **argv) {
  std::string input, output;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-o" && i + 1 < argc && output.empty()) {
      output = argv[++i];
    } else if (arg == "-h" || arg == "--help") {
      fputs(usage, stdout);
      return 0;
    } else if ((arg.size() > 1 && arg[0] == '-') || !input.empty()) {
      fputs(usage, stderr);
      return 1;
    } else {
      input = arg;
    }
  }
  if (input.empty() || output.empty()) {
    fputs(usage, stderr);
    return 1;
  }

  std::string text;
  if (!read_file(input, text))
    return fail("cannot read '" + input + "': " + strerror(errno));
  std::optional<Description> desc = parse_description(text, input);
  if (!desc)
    return 1;

  std::string pattern = output + ".tmpXXXXXX";
  if (pattern.size() >= sizeof temporary_path)
    return fail("output name too long: '" + output + "'");
  memcpy(temporary_path, pattern.c_str(), pattern.size() + 1);
  for (int sig : {SIGINT, SIGTERM, SIGHUP})
    signal(sig, remove_temporary_and_reraise);
  int fd = mkstemp(temporary_path);
  if (fd < 0) {
    temporary_path[0] = '\0';
    return fail("cannot create '" + pattern + "': " + strerror(errno));
  }
  // mkstemp makes the file private; give it the mode an ordinary file gets.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);

  std::string message;
  bool ok = write_object(*desc, fd, message);
  if (close(fd) != 0 && ok) {
    ok = false;
    message = strerror(errno);
  }
  if (ok && is_device_or_pipe(output)) {
    // Renaming over /dev/null (or a pipe) would replace it with a file:
    // copy the object into it instead.
    ok = copy_file(temporary_path, output, message);
    unlink(temporary_path);
  } else if (ok && rename(temporary_path, output.c_str()) != 0) {
    ok = false;
    message = "cannot rename to '" + output + "': " + strerror(errno);
  }
  if (!ok) {
    unlink(temporary_path);
    temporary_path[0] = '\0';
    return fail("cannot write '" + output + "': " + message);
  }
  temporary_path[0] = '\0';
  return 0;
}
