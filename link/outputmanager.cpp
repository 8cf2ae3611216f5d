#include "outputmanager.h"

#include "warn.h"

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

void OutputManager::clear() {
  max_runs = 0;
  runs_out.clear();
  runs_err.clear();
}

// Writes the lines of one run not yet seen on this stream.
static void replay(const std::map<size_t, std::vector<std::string>> &runs, size_t run,
                   std::set<std::string> &seen,
                   const std::function<void(const std::string &)> &write) {
  auto it = runs.find(run);
  if (it == runs.end())
    return;
  for (const std::string &line : it->second)
    if (seen.insert(line).second)
      write(line);
}

void OutputManager::replay_all(const LineWriter &out, const LineWriter &err) const {
  std::set<std::string> out_hash;
  std::set<std::string> err_hash;
  for (size_t run = 0;; ++run) {
    replay(runs_out, run, out_hash, out);
    replay(runs_err, run, err_hash, err);
    if (run == max_runs)
      break;
  }
}

void OutputManager::dump_vld_msgs() {
  replay_all([](const std::string &line) { emit_message(MessageKind::LinkerOutput, line); },
             [](const std::string &line) { emit_message(MessageKind::LinkerError, line); });
}

int failure_exit() {
  OutputManager::Instance()->dump_vld_msgs();
  return 1;
}

void OutputManager::dump_vld_msgs(FILE *out_stream, FILE *err_stream) {
  auto to = [](FILE *stream) {
    return [stream](const std::string &line) {
      fwrite(line.data(), 1, line.size(), stream);
      fputc('\n', stream);
      fflush(stream);
    };
  };
  replay_all(to(out_stream), to(err_stream));
}
