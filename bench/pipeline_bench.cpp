// A whole link by vlink with the stand-in linker vld, against the floor for
// reading its inputs: `objdump -h` over the same objects and archives
// (libbfd reading every section table once and printing it).
//
// Inputs, written by mkobj into a temporary directory that is removed at
// the end: objects of 20 sections each, 40% of them members of 5 archives,
// every member wanted by a loose object; a link script of 16 regions (8 code,
// 8 data) and 40 segments (some balanced, two priorities). Two sizes, 20,000
// and 100,000 input sections, each linked plain and with --relax.
//
// vlink's own time is its wall time minus the time of the vld runs it
// starts. vlink runs the vld beside it, so it is run from a directory where
// vld is vld_timer, which runs the real vld and logs how long each run took:
// both times come from the same link. Each figure is the median of
// alternating rounds (vlink, objdump -h, and again), so that load on the
// machine touches both alike. Counters per link:
//   own_s        vlink's own seconds
//   objdump_s    seconds of objdump -h over the same objects
//   own_vs_objdump  own_s / objdump_s
//   vld_s        seconds inside vld (all runs of one link together)
//   vld_runs     vld runs per link (2 plain, 3 with --relax)
//   peak_kB      vlink's own peak memory (the vlink process's high-water
//                mark, not vld's), and peak_B_per_section the same per input
//                section
//   sections_linked  input sections in the final script (all of them)
// At the end a table of the four links and the growth exponent of the own
// time from 20,000 to 100,000 sections, plain and with --relax:
// ln(own(100,000) / own(20,000)) / ln 5.

#include "pipeline_link.h"
#include "summary_main.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

using namespace bench::pipeline_link;

constexpr int rounds = 5;

// vlink's own high-water mark while it runs (VmHWM counts the process
// itself, not the vld runs it starts), read every millisecond or so.
long peak_kb_of_vlink(const Inputs &in, const std::vector<std::string> &args) {
  std::vector<std::string> words = {VLINK_BIN_DIR "/vlink", "app.link"};
  std::istringstream files(in.words);
  for (std::string f; files >> f;)
    words.push_back(f);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char *> argv;
  for (std::string &w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_words;
  for (char **e = environ; *e; ++e)
    if (std::string(*e).rfind("TMPDIR=", 0) != 0)
      env_words.push_back(*e);
  env_words.push_back("TMPDIR=" + in.dir + "/tmp");
  std::vector<char *> envp;
  for (std::string &w : env_words)
    envp.push_back(w.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, in.dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
    std::perror("vlink");
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  const std::string status_file = "/proc/" + std::to_string(pid) + "/status";
  long peak = 0;
  for (;;) {
    std::ifstream status(status_file);
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmHWM:", 0) == 0)
        peak = std::max(peak, std::atol(line.c_str() + 6));
    int wstatus = 0;
    if (waitpid(pid, &wstatus, WNOHANG) == pid) {
      if (!WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0) {
        std::fprintf(stderr, "vlink failed\n");
        std::exit(1);
      }
      return peak;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

struct Figures {
  double own_s, objdump_s;
};
LinkFigures<Figures> figures;


void link(benchmark::State &state, bool relax) {
  const int sections = static_cast<int>(state.range(0));
  const Inputs &in = inputs(sections);
  const std::string tmp = in.dir + "/tmp";
  must("rm -rf '" + tmp + "' && mkdir '" + tmp + "'");
  const std::string extra = relax ? " --relax" : "";
  const std::string vlink = "cd '" + in.dir + "' && TMPDIR='" + tmp + "' '" VLINK_BIN_DIR
                            "/vlink' app.link" + in.words + extra + " -o app.elf";
  const std::string objdump = "cd '" + in.dir + "' && '" VLINK_OBJDUMP_TOOL "' -h" + in.words +
                              " > /dev/null";

  // Every input section must reach the final script: one pattern line
  // each, besides the debug comment's.
  must(vlink + " --debug-link 2> /dev/null");
  const std::string count = in.dir + "/count";
  must("grep -c '[*](' '" + tmp + "'/link.*.ld > '" + count + "'");
  int patterns = 0;
  std::ifstream(count) >> patterns;
  must("rm -rf '" + tmp + "' && mkdir '" + tmp + "'");

  std::vector<double> own, in_vld, reading;
  size_t vld_runs = 0;
  for (auto _ : state) {
    for (int r = 0; r < rounds; ++r) {
      const VlinkTime t = time_vlink(in, extra);
      vld_runs = t.vld_runs;
      own.push_back(t.own);
      in_vld.push_back(t.in_vld);
      reading.push_back(seconds_of(objdump));
    }
    state.SetIterationTime(median(own));
  }
  const long peak_kb = peak_kb_of_vlink(in, relax ? std::vector<std::string>{"--relax"}
                                                  : std::vector<std::string>{});
  must("rm -rf '" + tmp + "'");

  const Figures f{median(own), median(reading)};
  figures[{sections, relax}] = f;
  state.counters["own_s"] = f.own_s;
  state.counters["objdump_s"] = f.objdump_s;
  state.counters["own_vs_objdump"] = f.own_s / f.objdump_s;
  state.counters["vld_s"] = median(in_vld);
  state.counters["vld_runs"] = static_cast<double>(vld_runs);
  state.counters["peak_kB"] = static_cast<double>(peak_kb);
  state.counters["peak_B_per_section"] = 1024.0 * static_cast<double>(peak_kb) / sections;
  state.counters["sections_linked"] = patterns - 1;
}

void BM_link(benchmark::State &state) { link(state, false); }
void BM_link_relax(benchmark::State &state) { link(state, true); }

// The console report, then the figures side by side and the growth
// exponents.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-9s %-6s %10s %12s %7s\n", "sections", "link", "vlink own", "objdump -h",
                "ratio");
    for_each_link(figures, [](int sections, bool relax, const Figures &f) {
      std::printf("%-9d %-6s %9.3fs %11.3fs %7.2f\n", sections, relax ? "relax" : "plain",
                  f.own_s, f.objdump_s, f.own_s / f.objdump_s);
    });
    for (bool relax : {false, true}) {
      auto small = figures.find({small_link, relax}), large = figures.find({large_link, relax});
      if (small != figures.end() && large != figures.end())
        std::printf("growth exponent of vlink's own time, 20,000 to 100,000 sections, %s: %.2f\n",
                    relax ? "--relax" : "plain",
                    std::log(large->second.own_s / small->second.own_s) / std::log(5.0));
    }
  }
};

} // namespace

BENCHMARK(BM_link)->Apply(link_sizes);
BENCHMARK(BM_link_relax)->Apply(link_sizes);

int main(int argc, char **argv) {
  SummaryReporter reporter;
  return bench::run_with_summary(argc, argv, reporter);
}
