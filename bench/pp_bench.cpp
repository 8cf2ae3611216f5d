// Preprocessing speed: a large generated link script (over 5 MB once
// expanded, with includes, nested function-like macros and conditionals)
// run through our preprocessor (the vpp-run program) and through GNU cpp in
// the same run. Both run as programs on the same files, so the figures
// compare like with like; the "ratio" counter is our time over GNU cpp's.

#include "pp_script_generator.h"
#include "run_program.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kParts = 120;

// The seconds a program took, or a negative value when it failed.
double run_timed(const std::vector<std::string> &argv) {
  bench::ProgramRun run = bench::run_program(argv);
  return run.ok() ? run.seconds : -1;
}

struct Fixture {
  fs::path dir;
  std::string ours_out, gnu_out;
  Fixture() {
    dir = fs::temp_directory_path() / ("pp_bench." + std::to_string(getpid()));
    pp_bench::generate(dir, kParts);
    ours_out = (dir / "ours.out").string();
    gnu_out = (dir / "gnu.out").string();
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

void BM_PreprocessLargeScript(benchmark::State &state) {
  Fixture f;
  std::string main = (f.dir / "main.link").string();
  std::string inc = (f.dir / "inc").string();
  std::vector<std::string> ours = {std::string(VLINK_BIN_DIR) + "/vpp-run", "-I", inc, main, "-o",
                                   f.ours_out};
  std::vector<std::string> gnu = {"cpp", "-undef", "-nostdinc", "-x", "assembler-with-cpp",
                                  "-I", inc, main, "-o", f.gnu_out};
  double ours_total = 0, gnu_total = 0;
  int runs = 0;
  for (auto _ : state) {
    double a = run_timed(ours);
    state.PauseTiming();
    double b = run_timed(gnu);
    state.ResumeTiming();
    if (a < 0 || b < 0) {
      state.SkipWithError("a preprocessor failed on the generated script");
      return;
    }
    ours_total += a;
    gnu_total += b;
    ++runs;
  }
  if (runs == 0)
    return;
  std::error_code ec;
  state.counters["output_MB"] = static_cast<double>(fs::file_size(f.ours_out, ec)) / 1e6;
  state.counters["ours_ms"] = 1000 * ours_total / runs;
  state.counters["gnu_cpp_ms"] = 1000 * gnu_total / runs;
  state.counters["ratio"] = ours_total / gnu_total;
}

} // namespace

BENCHMARK(BM_PreprocessLargeScript)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
