#include "outputmanager.h"

#include <fstream>
#include <set>

OutputManager *OutputManager::Instance() {
  // A subclass only to reach the protected constructor and destructor;
  // the object lives in static storage and is destroyed at exit.
  struct Owned : OutputManager {};
  static Owned instance;
  return &instance;
}

void split_lines(std::istream &in, std::vector<std::string> &lines) {
  std::string current;
  int c = in.get();
  for (;;) {
    if (in.eof() || in.fail()) {
      if (!current.empty())
        lines.push_back(current);
      return;
    }
    if (c == '\n') {
      c = in.get();
      lines.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(c));
      c = in.get();
    }
  }
}

static std::vector<std::string> read_capture(const std::string &path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  if (in.is_open())
    split_lines(in, lines);
  return lines;
}

void OutputManager::process_vld_msgs(size_t run, const std::string &out,
                                     const std::string &err) {
  std::vector<std::string> out_lines = read_capture(out);
  std::vector<std::string> err_lines = read_capture(err);
  if (run > max_runs)
    max_runs = run;
  runs_out[run] = std::move(out_lines);
  runs_err[run] = std::move(err_lines);
}

void OutputManager::dump_vld_msgs() { dump_vld_msgs(stdout, stderr); }

// Writes the lines of one run not yet seen on this stream.
static void replay(const std::map<size_t, std::vector<std::string>> &runs, size_t run,
                   std::set<std::string> &seen, FILE *stream) {
  auto it = runs.find(run);
  if (it == runs.end())
    return;
  for (const std::string &line : it->second) {
    if (seen.insert(line).second) {
      fwrite(line.data(), 1, line.size(), stream);
      fputc('\n', stream);
      fflush(stream);
    }
  }
}

void OutputManager::dump_vld_msgs(FILE *out_stream, FILE *err_stream) {
  std::set<std::string> out_hash;
  std::set<std::string> err_hash;
  for (size_t run = 0;; ++run) {
    replay(runs_out, run, out_hash, out_stream);
    replay(runs_err, run, err_hash, err_stream);
    if (run == max_runs)
      break;
  }
}
