// Preprocessing of very large generated link scripts (the generator of the
// pp benchmark, with hundreds to thousands of parts): our preprocessor (the
// vpp-run program) must finish, with the same text as GNU cpp after the
// differential test's normalisation, and hold memory that grows with the
// distinct files read, never with the text written (it is streamed). The counters:
// sizes in MB, each program's seconds and peak memory, and "ratio", our
// time over GNU cpp's. Run by hand (they take minutes):
//   build/bench/pp_large_script_bench
// A difference of the texts ends the benchmark with an error.

#include "pp_script_generator.h"
#include "run_program.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A folder of its own for the generated script and both outputs.
struct ScratchDir {
  fs::path dir;
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "pp_large_script_bench.XXXXXX").string();
    if (mkdtemp(pattern.data()))
      dir = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!dir.empty())
      fs::remove_all(dir, ec);
  }
};

double megabytes(uintmax_t bytes) { return static_cast<double>(bytes) / 1e6; }

uintmax_t bytes_below(const fs::path &dir) {
  uintmax_t total = 0;
  for (const auto &e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file())
      total += e.file_size();
  return total;
}

// GNU cpp's text as ours is written: its pseudo-files' markers name line 1
// for its line 0, and it has a "<built-in>" file that ours has not (the
// differential test's normalisation). Line by line, so that neither text is
// held whole.
bool same_after_normalisation(const std::string &gnu_path, const std::string &ours_path) {
  std::ifstream gnu(gnu_path, std::ios::binary), ours(ours_path, std::ios::binary);
  std::string g, o;
  for (;;) {
    bool got_g = false;
    while (std::getline(gnu, g)) {
      if (g.rfind("# 0 ", 0) == 0)
        g = "# 1 " + g.substr(4);
      if (g.rfind("# 1 \"<built-in>\"", 0) == 0)
        continue;
      got_g = true;
      break;
    }
    bool got_o = static_cast<bool>(std::getline(ours, o));
    if (got_g != got_o)
      return false;
    if (!got_g)
      return gnu.eof() && ours.eof();
    if (g != o)
      return false;
  }
}

void BM_LargeScript(benchmark::State &state) {
  ScratchDir scratch;
  if (scratch.dir.empty()) {
    state.SkipWithError("cannot make a scratch folder");
    return;
  }
  const fs::path &dir = scratch.dir;
  pp_bench::generate(dir, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  uintmax_t input_bytes = bytes_below(dir);
  std::string main = (dir / "main.link").string(), inc = (dir / "inc").string();
  std::string ours_out = (dir / "ours.out").string(), gnu_out = (dir / "gnu.out").string();
  std::string ours_err = (dir / "ours.err").string();
  std::vector<std::string> ours = {std::string(VLINK_BIN_DIR) + "/vpp-run", "-I", inc, main, "-o",
                                   ours_out};
  // Without macro-location tracking GNU cpp writes the same text in a
  // third of the memory (over 2 GB for 50 MB of text with it).
  std::vector<std::string> gnu = {"cpp", "-undef", "-nostdinc", "-x", "assembler-with-cpp",
                                  "-ftrack-macro-expansion=0", "-I", inc, main, "-o", gnu_out};
  bench::ProgramRun a, b;
  for (auto _ : state) {
    a = bench::run_program(ours, ours_err);
    state.PauseTiming();
    b = bench::run_program(gnu);
    state.ResumeTiming();
  }
  if (!a.ok()) {
    std::ifstream in(ours_err);
    std::string first;
    std::getline(in, first);
    state.SkipWithError(("our preprocessor failed: " + first).c_str());
    return;
  }
  if (!b.ok()) {
    state.SkipWithError("GNU cpp failed on the generated script");
    return;
  }
  std::error_code ec;
  state.counters["input_MB"] = megabytes(input_bytes);
  state.counters["output_MB"] = megabytes(fs::file_size(ours_out, ec));
  state.counters["ours_s"] = a.seconds;
  state.counters["gnu_cpp_s"] = b.seconds;
  state.counters["ratio"] = a.seconds / b.seconds;
  state.counters["ours_peak_MB"] = static_cast<double>(a.max_rss_kb) / 1024;
  state.counters["gnu_cpp_peak_MB"] = static_cast<double>(b.max_rss_kb) / 1024;
  if (!same_after_normalisation(gnu_out, ours_out))
    state.SkipWithError("the preprocessed texts differ");
}

} // namespace

// Parts, and inclusions of each: about 5, 50 and 500 MB of preprocessed
// text from files of 2, 23 and 240 MB; then 50 MB again from the 2 MB of
// files, read ten times as often, where the memory must stay that of 5 MB.
BENCHMARK(BM_LargeScript)
    ->ArgNames({"parts", "includes"})
    ->Args({84, 3})
    ->Args({840, 3})
    ->Args({8400, 3})
    ->Args({84, 30})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

BENCHMARK_MAIN();
