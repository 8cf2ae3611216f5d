// Speed of vmap's reader and summary on large maps. The map is generated in
// memory in GNU ld's format as vld writes it for a vlink link: output
// sections of 1000 input sections each in four regions, with a symbol per
// section, alignment padding every fourth section and a long name (wrapped
// onto the next line) every tenth.
//
// BM_ReadAndSummarise reads and summarises N sections; BM_ScanLines, the
// reference, only finds the line ends of the same text. Each reports
// seconds per map; the read benchmark also reports "vs_scan", its time over
// the scan's time for the same text, measured in the same run.

#include "map_reader.h"
#include "summary.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

std::string make_map(int sections) {
  std::string out = "\nDiscarded input sections\n\n\nMemory Configuration\n\n"
                    "Name             Origin             Length             Attributes\n"
                    "DM1              0x00000000         0x01000000\n"
                    "DM2              0x01000000         0x01000000\n"
                    "PM               0x80000000         0x01000000\n"
                    "ovl              0x81000000         0x00100000\n"
                    "*default*        0x00000000         0xffffffff\n"
                    "\nLinker script and memory map\n\nLOAD a.o\n";
  const char *regions[] = {"DM1", "DM2", "PM", "ovl"};
  const uint64_t origins[] = {0, 0x01000000, 0x80000000, 0x81000000};
  char line[256];
  int n = 0;
  for (int os = 0; n < sections; ++os) {
    int r = os % 4;
    uint64_t address = origins[r] + uint64_t(os / 4) * 0x4000;
    std::snprintf(line, sizeof line, "\n\"%s|%d\"       0x%08" PRIx64 "     0x3e80\n", regions[r],
                  os / 4, address);
    out += line;
    for (int k = 0; k < 1000 && n < sections; ++k, ++n) {
      if (k % 4 == 3) {
        std::snprintf(line, sizeof line, " *fill*         0x%08" PRIx64 "        0x2 \n", address);
        out += line;
        address += 2;
      }
      std::snprintf(line, sizeof line, " file%d.o*(text\\?f%d)\n", n / 100, n);
      out += line;
      if (k % 10 == 0)
        std::snprintf(line, sizeof line,
                      " text?a_function_with_a_long_name_%d\n                0x%08" PRIx64
                      "        0xe file%d.o\n",
                      n, address, n / 100);
      else
        std::snprintf(line, sizeof line, " text?f%-8d 0x%08" PRIx64 "        0xe file%d.o\n", n,
                      address, n / 100);
      out += line;
      std::snprintf(line, sizeof line, "                0x%08" PRIx64 "                _f%d\n",
                    address, n);
      out += line;
      address += 14;
    }
  }
  out += "                0x12345678                        ._application_signature = "
         "0x12345678\n";
  return out;
}

const std::string &map_text(int sections) {
  static std::map<int, std::string> texts;
  auto it = texts.find(sections);
  if (it == texts.end())
    it = texts.emplace(sections, make_map(sections)).first;
  return it->second;
}

double seconds_to_scan(const std::string &text) {
  auto start = std::chrono::steady_clock::now();
  size_t lines = 0;
  for (const char *p = text.data(), *end = p + text.size();
       (p = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)))); ++p)
    ++lines;
  benchmark::DoNotOptimize(lines);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReadAndSummarise(benchmark::State &state) {
  const std::string &text = map_text(int(state.range(0)));
  double total = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    vmap::MapFile map;
    std::string error;
    if (!vmap::parse_map(text, "bench.map", map, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    vmap::Summary s = vmap::summarise(map);
    benchmark::DoNotOptimize(s.regions.data());
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  double scan = 0;
  for (int i = 0; i < 5; ++i)
    scan += seconds_to_scan(text);
  state.counters["vs_scan"] = (total / double(state.iterations())) / (scan / 5);
  state.counters["sections"] = double(state.range(0));
}

void BM_ScanLines(benchmark::State &state) {
  const std::string &text = map_text(int(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(seconds_to_scan(text));
}

BENCHMARK(BM_ReadAndSummarise)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanLines)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
