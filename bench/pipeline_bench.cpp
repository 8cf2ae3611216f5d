// A whole link by vlink with the stand-in linker vld: 20,000 input sections
// in 500 objects, 200 of which are members of 5 archives, over 16 regions
// (8 code, 8 data) and 40 segments (some balanced, two priorities), with and
// without --relax. The objects are written by mkobj into a temporary
// directory that is removed at the end.
//
// Besides the time per link, each benchmark splits one link into the time
// spent inside vld and vlink's own: it runs vlink once more with
// --debug-link, which prints every vld command line and keeps every script
// and image, then runs each of those vld commands again on its own. Counters:
//   vld_s        seconds inside vld (all runs of one link together)
//   vlink_own_s  seconds of that link outside vld
//   own_vs_vld   vlink_own_s / vld_s: the driver's cost against the linker's,
//                both measured in the same run
//   vld_runs     vld runs per link (2 plain, 3 with --relax)
//   sections_linked  input sections in the final script (all 20,000)

#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int object_count = 500;
constexpr int sections_per_object = 40;
constexpr int archive_count = 5;
constexpr int archived_objects = 200; // members of the archives, 40 each
constexpr int region_count = 16;
constexpr int segment_count = 40;
constexpr int code_segments = 20; // seg00..seg19 code, the rest data

const std::string &work_dir() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/pipeline_bench.XXXXXX";
    const char *made = mkdtemp(pattern);
    if (!made) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    return std::string(made);
  }();
  return dir;
}

struct Cleanup {
  ~Cleanup() {
    const std::string command = "rm -rf '" + work_dir() + "'";
    if (std::system(command.c_str()) != 0)
      std::fprintf(stderr, "could not remove %s\n", work_dir().c_str());
  }
};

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

std::string two_digits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

// Object i is f<i>.o, or m<i>.o for the members of archive lib<i % 5>.a.
bool archived(int i) { return i < archived_objects; }
std::string object_name(int i) {
  return (archived(i) ? "m" : "f") + std::to_string(i) + ".o";
}

void write_object(int i) {
  const std::string desc = work_dir() + "/" + std::to_string(i) + ".desc";
  std::ofstream out(desc);
  for (int k = 0; k < sections_per_object; ++k) {
    const int segment = (i * 7 + k) % segment_count;
    const bool code = segment < code_segments;
    out << "section seg" << two_digits(segment) << "?k" << k << " alloc "
        << (code ? "code" : "write") << " size=" << 8 + (i * 13 + k * 7) % 40
        << " align=" << k % 3 << "\n";
  }
  const std::string self = archived(i) ? "m" + std::to_string(i) : "f" + std::to_string(i);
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
  if (!archived(i) && i - archived_objects < archived_objects) {
    const int member = i - archived_objects;
    out << "symbol m" << member << " undef\n";
    out << "reloc seg" << two_digits((i * 7) % segment_count) << "?k0 0 ABS32 m" << member
        << "\n";
  }
  out.close();
  must("'" VLINK_BIN_DIR "/mkobj' '" + desc + "' -o '" + work_dir() + "/" + object_name(i) +
       "'");
}

void write_script() {
  std::ofstream out(work_dir() + "/app.link");
  out << "chip vel400;\n";
  for (int r = 0; r < region_count / 2; ++r) {
    out << "region C" << r << " 0x" << std::hex << r * 0x10000 << " 0x" << r * 0x10000 + 0xFFFF
        << std::dec << " code;\n";
    out << "region D" << r << " 0x" << std::hex << r * 0x10000 << " 0x" << r * 0x10000 + 0xFFFF
        << std::dec << " data;\n";
  }
  for (int s = 0; s < segment_count; ++s) {
    const char kind = s < code_segments ? 'C' : 'D';
    out << "segment seg" << two_digits(s) << (s % 5 == 0 ? " balanced" : "") << " " << 1 + s % 2
        << " " << kind << s % 8 << ", " << kind << (s + 3) % 8;
    if (s % 5 == 0)
      out << ", " << kind << (s + 5) % 8;
    out << ";\n";
  }
}

// Objects, archives and the link script, once per process.
const std::string &inputs() {
  static const std::string words = [] {
    for (int i = 0; i < object_count; ++i)
      write_object(i);
    std::string archives;
    for (int a = 0; a < archive_count; ++a) {
      std::string members;
      for (int i = a; i < archived_objects; i += archive_count)
        members += " " + object_name(i);
      const std::string archive = "lib" + std::to_string(a) + ".a";
      must("cd '" + work_dir() + "' && '" VLINK_AR_TOOL "' rc " + archive + members);
      archives += " " + archive;
    }
    write_script();
    std::string loose;
    for (int i = archived_objects; i < object_count; ++i)
      loose += " " + object_name(i);
    return loose + archives;
  }();
  return words;
}

double seconds_of(const std::string &command) {
  const auto start = std::chrono::steady_clock::now();
  must(command);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The vld command lines that --debug-link printed: lines of words, each in
// double quotes and followed by a blank.
std::vector<std::string> vld_commands(const std::string &debug_output) {
  std::vector<std::string> commands;
  std::ifstream in(debug_output);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != '"')
      continue;
    std::string command;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
      // "WORD" as printed; no word of this link holds a blank or a quote.
      command += " '" + word.substr(1, word.size() - 2) + "'";
    }
    commands.push_back(command);
  }
  return commands;
}

void link(benchmark::State &state, bool relax) {
  work_dir(); // made before the cleanup, so it is removed after it
  static Cleanup cleanup;
  const std::string words = inputs();
  const std::string tmp = work_dir() + "/tmp";
  must("rm -rf '" + tmp + "' && mkdir '" + tmp + "'");
  // Run as a path, so that vlink runs the vld beside it.
  const std::string vlink = "cd '" + work_dir() + "' && TMPDIR='" + tmp + "' '" VLINK_BIN_DIR
                            "/vlink' app.link" + words + (relax ? " --relax" : "") +
                            " -o app.elf";
  for (auto _ : state)
    must(vlink);
  state.SetItemsProcessed(state.iterations() * object_count * sections_per_object);

  // One more link, split into vld's time and vlink's own.
  const std::string debug = work_dir() + "/debug.err";
  const double total = seconds_of(vlink + " --debug-link 2> '" + debug + "'");
  double in_vld = 0;
  const std::vector<std::string> commands = vld_commands(debug);
  for (const std::string &command : commands)
    in_vld += seconds_of("cd '" + work_dir() + "' &&" + command + " > /dev/null");
  // Every input section must have reached the final script: one pattern
  // line each, besides the debug comment's.
  const std::string count = work_dir() + "/count";
  must("grep -c '[*](' '" + tmp + "'/link.*.ld > '" + count + "'");
  int patterns = 0;
  std::ifstream(count) >> patterns;
  state.counters["sections_linked"] = patterns - 1;
  must("rm -rf '" + tmp + "'");
  state.counters["vld_s"] = in_vld;
  state.counters["vlink_own_s"] = total - in_vld;
  state.counters["own_vs_vld"] = in_vld > 0 ? (total - in_vld) / in_vld : 0;
  state.counters["vld_runs"] = static_cast<double>(commands.size());
}

void BM_link_20000_sections(benchmark::State &state) { link(state, false); }
void BM_link_20000_sections_relax(benchmark::State &state) { link(state, true); }

} // namespace

BENCHMARK(BM_link_20000_sections)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_link_20000_sections_relax)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
