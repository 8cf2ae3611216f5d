// Speed of the stand-in linker vld on many input sections. The objects are
// written by mkobj into a temporary directory, 1000 sections per object,
// each section with a symbol and a relocation to the next one; the scripts
// are written the way the driver writes them: the final form (one pattern
// and one alignment line per section inside a few output sections) and the
// trial form (one numbered output section per input section).
//
// Each benchmark reports seconds per link and, for the largest size, the
// ratio of its time per section to the time per section of the smallest
// size measured in the same run ("linearity": 1.0 means linear).

#include "scratch_dir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int sections_per_object = 1000;

const std::string &work_dir() { return bench::scratch_dir("vld_bench"); }

int run(const std::string &command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

std::string object_name(int i) { return "f" + std::to_string(i) + ".o"; }

// Writes objects f0.o ... up to `sections` input sections in all.
void make_objects(int sections) {
  static int made = 0;
  const std::string bin = VLINK_BIN_DIR;
  for (int i = made; i * sections_per_object < sections; ++i, made = i) {
    std::string desc = work_dir() + "/f" + std::to_string(i) + ".desc";
    std::ofstream out(desc);
    for (int k = 0; k < sections_per_object; ++k)
      out << "section .text." << k << " alloc code size=8 align=" << (k % 3) << "\n";
    for (int k = 0; k < sections_per_object; ++k)
      out << "symbol f" << i << "_" << k << " global .text." << k << " 0\n";
    for (int k = 0; k < sections_per_object; ++k)
      out << "reloc .text." << k << " 4 ABS32 f" << i << "_" << (k + 1) % sections_per_object
          << "\n";
    out.close();
    if (run(bin + "/mkobj '" + desc + "' -o '" + work_dir() + "/" + object_name(i) + "'") != 0) {
      std::fprintf(stderr, "mkobj failed\n");
      std::exit(1);
    }
  }
}

std::string inputs(int sections) {
  std::string words;
  for (int i = 0; i * sections_per_object < sections; ++i)
    words += " " + object_name(i);
  return words;
}

// The script and its file name for one form and size.
std::string write_script(int sections, bool numbered) {
  std::string path = work_dir() + (numbered ? "/trial" : "/final") + std::to_string(sections) + ".ld";
  std::ofstream out(path);
  out << "MEMORY\n{\n  CODE     : ORIGIN = 0x80000000 LENGTH = 0x1000000\n}\n\nSECTIONS\n{\n";
  int id = 0;
  for (int i = 0; i * sections_per_object < sections; ++i) {
    if (!numbered)
      out << "  \"CODE|" << i << "\" :\n  {\n";
    for (int k = 0; k < sections_per_object; ++k, ++id) {
      std::string align = (k % 3) ? "    . = ALIGN(0x" + std::to_string(1 << (k % 3)) + ");\n" : "";
      if (numbered) {
        char name[32];
        std::snprintf(name, sizeof name, "S%04x", id);
        out << align << "    " << name << " : { " << object_name(i) << "*(.text." << k
            << ") }\n    > CODE\n\n";
      } else {
        out << align << "    " << object_name(i) << "*(.text." << k << ")\n";
      }
    }
    if (!numbered)
      out << "  } > CODE\n\n";
  }
  out << "}\n";
  return path;
}

// Seconds per section of each form and size, from the runs so far.
std::map<std::pair<bool, int>, double> seconds_per_section;

void link(benchmark::State &state, bool numbered) {
  int sections = int(state.range(0));
  make_objects(sections);
  std::string script = write_script(sections, numbered);
  std::string command = "cd '" + work_dir() + "' && '" + VLINK_BIN_DIR + "/vld' -T '" + script +
                        "'" + inputs(sections) + " -o out.elf";
  for (auto _ : state) {
    if (run(command) != 0) {
      state.SkipWithError("vld failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * sections);
  // Time per section against the smallest size of the same form.
  double per_section = 0;
  if (state.iterations() > 0) {
    // Google Benchmark gives no elapsed time here; measure one more link.
    auto start = std::chrono::steady_clock::now();
    run(command);
    per_section =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        sections;
  }
  seconds_per_section[{numbered, sections}] = per_section;
  auto smallest = seconds_per_section.lower_bound({numbered, 0});
  if (smallest != seconds_per_section.end() && smallest->first.first == numbered &&
      smallest->first.second < sections && smallest->second > 0)
    state.counters["linearity"] = per_section / smallest->second;
}

void BM_vld_final_script(benchmark::State &state) { link(state, false); }
void BM_vld_trial_script(benchmark::State &state) { link(state, true); }

} // namespace

BENCHMARK(BM_vld_final_script)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_vld_trial_script)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
