// Preprocessing speed: a large generated link script (over 5 MB once
// expanded, with includes, nested function-like macros and conditionals)
// run through our preprocessor (the vpp-run program) and through GNU cpp in
// the same run. Both run as programs on the same files, so the figures
// compare like with like; the "ratio" counter is our time over GNU cpp's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kParts = 120;
constexpr int kLinesPerPart = 300;
constexpr int kIncludesPerPart = 3;

void write(const fs::path &p, const std::string &text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// Builds the script in dir: main.link includes a guarded header of macros
// and every part file several times; the parts use the macros in nested
// invocations and choose their lines with conditionals.
void generate(const fs::path &dir) {
  fs::create_directories(dir / "inc");
  write(dir / "inc" / "common.h",
        "#ifndef COMMON_H\n"
        "#define COMMON_H\n"
        "#define CAT(a, b) a ## b\n"
        "#define XCAT(a, b) CAT(a, b)\n"
        "#define STR(x) #x\n"
        "#define XSTR(x) STR(x)\n"
        "#define ADDR(base, off) ((base) + (off))\n"
        "#define SIZE(k) ADDR(0x100, (k) * 0x40)\n"
        "#define RAM(name) XCAT(name, _ram)\n"
        "#define ROM(name) XCAT(name, _rom)\n"
        "#define REGIONS(name) RAM(name), ROM(name)\n"
        "#define SEG(name, prio, ...) SEGMENT XCAT(seg_, name) prio __VA_ARGS__;\n"
        "#define DEFREGION(name, base, k) REGION RAM(name) ADDR(base, 0) ADDR(base, SIZE(k)) CODE;\n"
        "#endif\n");
  std::string main = "/* generated link script */\n#include \"common.h\"\nCHIP vel400;\n";
  for (int p = 0; p < kParts; ++p) {
    std::string part = "// part " + std::to_string(p) + "\n";
    part += "#define PART " + std::to_string(p) + "\n";
    for (int l = 0; l < kLinesPerPart; ++l) {
      std::string n = "p" + std::to_string(p) + "_" + std::to_string(l);
      switch (l % 4) {
      case 0:
        part += "#if (PART + " + std::to_string(l) + ") % 3 == 0\n";
        part += "DEFREGION(" + n + ", 0x" + std::to_string(1000 + l) + ", " + std::to_string(l) +
                ")\n#elif defined(COMMON_H) && PART > 2\n";
        part += "SEG(" + n + ", 10, REGIONS(" + n + "))\n#else\n";
        part += "SEG(" + n + ", 20, keep REGIONS(" + n + "))\n#endif\n";
        break;
      case 1:
        part += "SEG(" + n + ", " + std::to_string(l) + ", balanced, REGIONS(" + n + "), RAM(x" +
                n + "))   /* comment " + n + " */\n";
        break;
      case 2:
        part += "DEFREGION(XCAT(r, " + n + "), ADDR(0x" + std::to_string(l) + ", PART), " +
                std::to_string(l % 17) + ")\n";
        break;
      default:
        part += "START XCAT(entry_, " + n + "); // " + n + "\n\n\n";
        break;
      }
    }
    part += "#undef PART\n";
    write(dir / ("part" + std::to_string(p) + ".link"), part);
    for (int k = 0; k < kIncludesPerPart; ++k)
      main += "#include \"part" + std::to_string(p) + ".link\"\n";
  }
  write(dir / "main.link", main);
}

// Runs a program with its standard output and error discarded; returns the
// seconds it took, or a negative value when it failed.
double run_timed(const std::vector<std::string> &argv) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    FILE *null = fopen("/dev/null", "w");
    if (null) {
      dup2(fileno(null), 1);
      dup2(fileno(null), 2);
    }
    std::vector<char *> args;
    for (const auto &a : argv)
      args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) < 0)
    return -1;
  auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return std::chrono::duration<double>(end - start).count();
}

struct Fixture {
  fs::path dir;
  std::string ours_out, gnu_out;
  Fixture() {
    dir = fs::temp_directory_path() / ("pp_bench." + std::to_string(getpid()));
    generate(dir);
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
