// How soon the preprocessor's runaway limits stop the inputs they exist
// for: each must end with one message, and quickly (under 2 s in a Release
// build). Each case runs the vpp-run program on a small generated input;
// the "ms" counter is its time. A case that succeeds, or ends with other
// than one message, ends its benchmark with an error.

#include "run_program.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Case {
  std::vector<std::pair<std::string, std::string>> files; // the first is the main file
};

// x0 is one token; each x<n> doubles x<n-1>.
std::string doubling_macros(int levels) {
  std::string text = "#define x0 a\n";
  for (int i = 1; i <= levels; ++i)
    text += "#define x" + std::to_string(i) + " x" + std::to_string(i - 1) + " x" +
            std::to_string(i - 1) + "\n";
  return text;
}

std::string lines(const std::string &line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += line + "\n";
  return text;
}

Case make_case(int which) {
  switch (which) {
  case 0: // a file that includes itself on every level
    return {{{"self.link", "#include \"self.link\"\n"}}};
  case 1: // a file that includes itself twice on each level
    return {{{"twice.link", "#if __INCLUDE_LEVEL__ < 40\n#include \"twice.link\"\n"
                            "#include \"twice.link\"\n#endif\n"}}};
  case 2: // a tree of includes, ten on each of five levels
    return {{{"bomb.link", "#include \"b1.h\"\n"},
             {"b1.h", lines("#include \"b2.h\"", 10)},
             {"b2.h", lines("#include \"b3.h\"", 10)},
             {"b3.h", lines("#include \"b4.h\"", 10)},
             {"b4.h", lines("#include \"b5.h\"", 10)},
             {"b5.h", lines("#include \"b6.h\"", 11)},
             {"b6.h", "x\n"}}};
  case 3: // macros that double, thirty times
    return {{{"doubling.link", doubling_macros(30) + "x30\n"}}};
  case 4: // arguments whose expansion multiplies on each level
    return {{{"args.link", "#define F(x) G(x x)\n#define G(x) H(x x)\n#define H(x) I(x x)\n"
                           "#define I(x) J(x x)\n"
                           "#define J(x) x x x x x x x x x x x x x x x x\nF(F(F(F(F(1)))))\n"}}};
  default: // a self-including file that expands a large macro on each level
    return {{{"grow.link", doubling_macros(20) + "#include \"grow.h\"\n"},
             {"grow.h", "x20\n#include \"grow.h\"\n"}}};
  }
}

const char *const kCaseNames[] = {"self_include", "include_twice", "include_tree",
                                  "doubling", "arguments", "expansion_per_level"};

void BM_Runaway(benchmark::State &state) {
  int which = static_cast<int>(state.range(0));
  state.SetLabel(kCaseNames[which]);
  std::string pattern = (fs::temp_directory_path() / "pp_runaway_bench.XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("cannot make a scratch folder");
    return;
  }
  fs::path dir = pattern;
  Case c = make_case(which);
  for (const auto &[name, text] : c.files)
    std::ofstream(dir / name, std::ios::binary) << text;
  std::string err = (dir / "err").string();
  std::vector<std::string> argv = {std::string(VLINK_BIN_DIR) + "/vpp-run",
                                   (dir / c.files[0].first).string(), "-o",
                                   (dir / "out").string()};
  bench::ProgramRun run;
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    run = bench::run_program(argv, err);
    total += run.seconds;
    ++runs;
  }
  std::ifstream in(err);
  std::vector<std::string> messages;
  for (std::string line; std::getline(in, line);)
    messages.push_back(line);
  std::error_code ec;
  fs::remove_all(dir, ec);
  if (!run.started || run.status == 0) {
    state.SkipWithError("the runaway input was preprocessed without an error");
    return;
  }
  if (messages.size() != 1 || messages[0].find("error: ") == std::string::npos) {
    state.SkipWithError("the runaway input did not end with one message");
    return;
  }
  state.counters["ms"] = 1000 * total / runs;
  state.counters["peak_MB"] = static_cast<double>(run.max_rss_kb) / 1024;
}

} // namespace

BENCHMARK(BM_Runaway)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
