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

#include "scratch_dir.h"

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

constexpr int sections_per_object = 20;
constexpr int archive_count = 5;
constexpr int region_count = 16;
constexpr int segment_count = 40;
constexpr int code_segments = 20; // seg00..seg19 code, the rest data
constexpr int rounds = 5;

const std::string &work_dir() { return bench::scratch_dir("pipeline_bench"); }

int run(const std::string &command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

void must(const std::string &command) {
  if (run(command) != 0) {
    std::fprintf(stderr, "failed: %s\n", command.c_str());
    std::exit(1);
  }
}

double seconds_of(const std::string &command) {
  const auto start = std::chrono::steady_clock::now();
  must(command);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string two_digits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

// One size of input: objects f<i>.o, or m<i>.o for the members of archive
// lib<i % 5>.a, in a directory of their own.
struct Inputs {
  int objects;
  std::string dir;
  std::string words; // the files on vlink's (and objdump's) command line

  int archived() const { return objects * 2 / 5; }
  bool is_member(int i) const { return i < archived(); }
  std::string object_name(int i) const {
    return (is_member(i) ? "m" : "f") + std::to_string(i) + ".o";
  }
  std::string description(int i) const;
  void write();
};

std::string Inputs::description(int i) const {
  std::ostringstream out;
  for (int k = 0; k < sections_per_object; ++k) {
    const int segment = (i * 7 + k) % segment_count;
    const bool code = segment < code_segments;
    out << "section seg" << two_digits(segment) << "?k" << k << " alloc "
        << (code ? "code" : "write") << " size=" << 8 + (i * 13 + k * 7) % 40
        << " align=" << k % 3 << "\n";
  }
  const std::string self = (is_member(i) ? "m" : "f") + std::to_string(i);
  out << "symbol " << self << " global seg" << two_digits((i * 7) % segment_count) << "?k0 0\n";
  for (int k = 0; k < sections_per_object; ++k) {
    const int segment = (i * 7 + k) % segment_count;
    const std::string name = "seg" + two_digits(segment) + "?k" + std::to_string(k);
    out << "reloc " << name << " 4 ABS32 " << self << "\n";
    // Code that relaxation can shrink.
    if (segment < code_segments && k % 4 == 0)
      out << "reloc " << name << " 0 PREFIX_PCREL " << self << "\n";
  }
  // Every archive member is wanted by a loose object.
  if (!is_member(i) && i - archived() < archived()) {
    const int member = i - archived();
    out << "symbol m" << member << " undef\n";
    out << "reloc seg" << two_digits((i * 7) % segment_count) << "?k0 0 ABS32 m" << member
        << "\n";
  }
  return out.str();
}

void Inputs::write() {
  must("mkdir -p '" + dir + "'");
  // mkobj runs side by side, a few at a time.
  const unsigned parallel = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
  std::vector<pid_t> running;
  auto wait_one = [&] {
    int status = 0;
    const pid_t pid = waitpid(-1, &status, 0);
    if (pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "mkobj failed\n");
      std::exit(1);
    }
    running.erase(std::find(running.begin(), running.end(), pid));
  };
  for (int i = 0; i < objects; ++i) {
    const std::string desc = dir + "/" + std::to_string(i) + ".desc";
    std::ofstream(desc) << description(i);
    const std::string out = dir + "/" + object_name(i);
    const char *argv[] = {VLINK_BIN_DIR "/mkobj", desc.c_str(), "-o", out.c_str(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char **>(argv), environ) != 0) {
      std::perror("mkobj");
      std::exit(1);
    }
    running.push_back(pid);
    if (running.size() >= parallel)
      wait_one();
  }
  while (!running.empty())
    wait_one();

  std::string archives;
  for (int a = 0; a < archive_count; ++a) {
    std::string members;
    for (int i = a; i < archived(); i += archive_count)
      members += " " + object_name(i);
    const std::string archive = "lib" + std::to_string(a) + ".a";
    must("cd '" + dir + "' && '" VLINK_AR_TOOL "' rc " + archive + members);
    archives += " " + archive;
  }
  for (int i = archived(); i < objects; ++i)
    words += " " + object_name(i);
  words += archives;

  // Regions large enough for the biggest size: code that does not fit is
  // over-packed, which is not what is measured here.
  std::ofstream script(dir + "/app.link");
  script << "chip vel400;\n";
  for (int r = 0; r < region_count / 2; ++r) {
    script << "region C" << r << " 0x" << std::hex << r * 0x200000 << " 0x"
           << r * 0x200000 + 0x1FFFFF << std::dec << " code;\n";
    script << "region D" << r << " 0x" << std::hex << r * 0x200000 << " 0x"
           << r * 0x200000 + 0x1FFFFF << std::dec << " data;\n";
  }
  for (int s = 0; s < segment_count; ++s) {
    const char kind = s < code_segments ? 'C' : 'D';
    script << "segment seg" << two_digits(s) << (s % 5 == 0 ? " balanced" : "") << " "
           << 1 + s % 2 << " " << kind << s % 8 << ", " << kind << (s + 3) % 8;
    if (s % 5 == 0)
      script << ", " << kind << (s + 5) % 8;
    script << ";\n";
  }
}

// Written once per size and process.
const Inputs &inputs(int sections) {
  static std::map<int, Inputs> made;
  auto it = made.find(sections);
  if (it == made.end()) {
    Inputs in{sections / sections_per_object, work_dir() + "/n" + std::to_string(sections), ""};
    in.write();
    it = made.emplace(sections, std::move(in)).first;
  }
  return it->second;
}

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
std::map<std::pair<int, bool>, Figures> figures; // (sections, relax)

// vlink as a path in a directory of its own, beside the timed vld.
const std::string &timed_vlink() {
  static const std::string path = [] {
    const std::string bin = work_dir() + "/bin";
    must("mkdir -p '" + bin + "' && ln -sf '" VLINK_BIN_DIR "/vlink' '" + bin +
         "/vlink' && ln -sf '" VLINK_BENCH_DIR "/vld_timer' '" + bin + "/vld'");
    return bin + "/vlink";
  }();
  return path;
}

void link(benchmark::State &state, bool relax) {
  const int sections = static_cast<int>(state.range(0));
  const Inputs &in = inputs(sections);
  const std::string tmp = in.dir + "/tmp";
  const std::string log = in.dir + "/vld.log";
  must("rm -rf '" + tmp + "' && mkdir '" + tmp + "'");
  const std::string vlink = "cd '" + in.dir + "' && TMPDIR='" + tmp + "' VLD_TIMER_LOG='" + log +
                            "' '" + timed_vlink() + "' app.link" + in.words +
                            (relax ? " --relax" : "") + " -o app.elf";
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
      std::remove(log.c_str());
      const double total = seconds_of(vlink);
      double vld = 0;
      vld_runs = 0;
      std::ifstream runs(log);
      for (long long ns; runs >> ns; ++vld_runs)
        vld += static_cast<double>(ns) * 1e-9;
      own.push_back(total - vld);
      in_vld.push_back(vld);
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
    for (bool relax : {false, true})
      for (const auto &[key, f] : figures)
        if (key.second == relax)
          std::printf("%-9d %-6s %9.3fs %11.3fs %7.2f\n", key.first, relax ? "relax" : "plain",
                      f.own_s, f.objdump_s, f.own_s / f.objdump_s);
    for (bool relax : {false, true}) {
      auto small = figures.find({20000, relax}), large = figures.find({100000, relax});
      if (small != figures.end() && large != figures.end())
        std::printf("growth exponent of vlink's own time, 20,000 to 100,000 sections, %s: %.2f\n",
                    relax ? "--relax" : "plain",
                    std::log(large->second.own_s / small->second.own_s) / std::log(5.0));
    }
  }
};

} // namespace

BENCHMARK(BM_link)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_link_relax)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
