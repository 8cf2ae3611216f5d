#ifndef VLINK_LINK_OUTPUTMANAGER_H
#define VLINK_LINK_OUTPUTMANAGER_H

#include <cstddef>
#include <cstdio>
#include <functional>
#include <istream>
#include <map>
#include <string>
#include <vector>

// Collects what every vld run wrote on standard output and standard error
// and replays it at the end of the link, each distinct line once per
// stream, in run order. vld runs several times per link (prelink, trial
// relaxation, final link) and repeats itself; the user sees one report.
class OutputManager {
public:
  // The one instance of the process, made on first use, gone at exit.
  static OutputManager *Instance();

  // Records the lines of the two capture files of run `run`, replacing
  // an earlier record of the same run. A missing file gives no lines.
  void process_vld_msgs(size_t run, const std::string &out, const std::string &err);

  // Prints every recorded line not printed before in this call: through
  // the message sink (warn.h; standard output lines on standard output,
  // standard error lines on standard error by default), or into the two
  // streams given.
  void dump_vld_msgs();
  void dump_vld_msgs(FILE *out_stream, FILE *err_stream);

  // Forgets every recorded run (a new run of the pipeline in the process).
  void clear();

  OutputManager(const OutputManager &) = delete;
  OutputManager &operator=(const OutputManager &) = delete;

protected:
  OutputManager() = default;
  ~OutputManager() = default;

private:
  using LineWriter = std::function<void(const std::string &line)>;
  void replay_all(const LineWriter &out, const LineWriter &err) const;

  size_t max_runs = 0;
  std::map<size_t, std::vector<std::string>> runs_out;
  std::map<size_t, std::vector<std::string>> runs_err;
};

// Ends a run early: prints what vld said so far (dump_vld_msgs) and
// returns the failure status, 1.
int failure_exit();

// Appends the lines of `in` (split at '\n' only, the newline dropped) to
// `lines`. An empty line inside is kept; an unterminated last line is kept
// when it is not empty.
void split_lines(std::istream &in, std::vector<std::string> &lines);

#endif
