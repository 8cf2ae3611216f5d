#ifndef VLINK_BENCH_PIPELINE_LINK_H
#define VLINK_BENCH_PIPELINE_LINK_H

// The large link of the pipeline benchmarks (pipeline_bench, vplan_bench),
// written by mkobj into a scratch folder removed at the end: objects of 20
// sections each, 40% of them members of 5 archives, every member wanted by
// a loose object; a link script of 16 regions (8 code, 8 data) and 40
// segments (some balanced, two priorities), for the little-endian chip
// vel400 with little-endian objects and a START symbol, so that vplan's
// checks find nothing and it exits 0 on the link. And vlink, run from a folder
// where vld is vld_timer, which runs the real vld and logs how long each
// run took, so that vlink's own time (its wall time less its vld runs')
// comes from the link itself.

#include "scratch_dir.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace bench::pipeline_link {

inline constexpr int sections_per_object = 20;
inline constexpr int archive_count = 5;
inline constexpr int region_count = 16;
inline constexpr int segment_count = 40;
inline constexpr int code_segments = 20; // seg00..seg19 code, the rest data


inline const std::string &work_dir() { return bench::scratch_dir("pipeline_link"); }

inline int run(const std::string &command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

inline void must(const std::string &command) {
  if (run(command) != 0) {
    std::fprintf(stderr, "failed: %s\n", command.c_str());
    std::exit(1);
  }
}

inline double seconds_of(const std::string &command) {
  const auto start = std::chrono::steady_clock::now();
  must(command);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

inline std::string two_digits(int n) {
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

inline std::string Inputs::description(int i) const {
  std::ostringstream out;
  // In the chip's byte order, so that vplan's checks find nothing to say.
  out << "endian little\n";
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

inline void Inputs::write() {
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
  script << "start f" << archived() << ";\n";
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
inline const Inputs &inputs(int sections) {
  static std::map<int, Inputs> made;
  auto it = made.find(sections);
  if (it == made.end()) {
    Inputs in{sections / sections_per_object, work_dir() + "/n" + std::to_string(sections), ""};
    in.write();
    it = made.emplace(sections, std::move(in)).first;
  }
  return it->second;
}


// The two sizes of link measured on these inputs, in input sections. Each
// is one benchmark run (its rounds are timed inside it), reported in the
// manual time the benchmark sets, in milliseconds.
inline constexpr int small_link = 20000;
inline constexpr int large_link = 100000;
inline void link_sizes(benchmark::internal::Benchmark *b) {
  b->Arg(small_link)->Arg(large_link)->Unit(benchmark::kMillisecond)->UseManualTime();
  b->Iterations(1);
}

// A benchmark's figures of each link, by (input sections, --relax).
template <typename Figures> using LinkFigures = std::map<std::pair<int, bool>, Figures>;

// Calls `row(sections, relax, figures)` for every link in the order of the
// summary tables: the plain links, then those with --relax, each by size.
template <typename Figures, typename Row>
void for_each_link(const LinkFigures<Figures> &figures, Row row) {
  for (bool relax : {false, true})
    for (const auto &[key, f] : figures)
      if (key.second == relax)
        row(key.first, relax, f);
}

// vlink as a path in a directory of its own, beside the timed vld.
inline const std::string &timed_vlink() {
  static const std::string path = [] {
    const std::string bin = work_dir() + "/bin";
    must("mkdir -p '" + bin + "' && ln -sf '" VLINK_BIN_DIR "/vlink' '" + bin +
         "/vlink' && ln -sf '" VLINK_BENCH_DIR "/vld_timer' '" + bin + "/vld'");
    return bin + "/vlink";
  }();
  return path;
}

// vlink's own seconds for one link of `in`, `extra` added to its command
// line: its wall time less the time of the vld runs it started. Also the
// vld runs' seconds and their number.
struct VlinkTime {
  double own = 0, in_vld = 0;
  size_t vld_runs = 0;
};
inline VlinkTime time_vlink(const Inputs &in, const std::string &extra) {
  const std::string tmp = in.dir + "/tmp";
  const std::string log = in.dir + "/vld.log";
  must("rm -rf '" + tmp + "' && mkdir '" + tmp + "'");
  std::remove(log.c_str());
  VlinkTime t;
  const double total = seconds_of("cd '" + in.dir + "' && TMPDIR='" + tmp + "' VLD_TIMER_LOG='" +
                                  log + "' '" + timed_vlink() + "' app.link" + in.words + extra +
                                  " -o app.elf");
  std::ifstream runs(log);
  for (long long ns; runs >> ns; ++t.vld_runs)
    t.in_vld += static_cast<double>(ns) * 1e-9;
  t.own = total - t.in_vld;
  return t;
}

} // namespace bench::pipeline_link

#endif
