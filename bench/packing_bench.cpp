// Packing a large DSP image: 1,000 to 100,000 input sections over 16
// regions (data and code regions, a code overlay, two subregions) and 40
// segments (five priorities, some balanced, some circular), with the packer
// behind pack_sections and the plain one (up to 10,000 sections, beyond
// which it takes minutes). Prints the ratio of the two times per size, and
// the peak memory of the process around the first 100,000-section packing.
#include "inputsection.h"
#include "overlay.h"
#include "pack_sections.h"
#include "packing_world.h"
#include "region.h"
#include "section.h"
#include "segment.h"
#include "subregion.h"
#include "warn.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using packing_world::numbered;
using packing_world::Packer;

struct World {
  std::vector<RegionPointer> regions;
  SectionList list;

  ~World() {
    for (const RegionPointer &r : regions)
      r->clear();
  }
};

// Room for about 1.5 times what the sections need, so that most fit but
// regions do fill up and the counts of compatible regions change.
void build_world(World &w, size_t n_sections) {
  std::mt19937 rng(12345);
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  const uint64_t need = n_sections * 34; // average size plus alignment padding
  const uint32_t data_size = static_cast<uint32_t>(need * 150 / 100 / 2 / 8);
  const uint32_t code_size = static_cast<uint32_t>(need * 150 / 100 / 2 / 5);

  std::vector<RegionPointer> data, code;
  for (uint32_t i = 0; i < 8; ++i) {
    const uint32_t start = i * 0x1000000;
    data.push_back(RegionPointer(
        new Region(numbered("DATA", i), start, start + data_size - 1, DataRegion)));
  }
  for (uint32_t i = 0; i < 5; ++i) {
    const uint32_t start = i * 0x1000000;
    code.push_back(RegionPointer(
        new Region(numbered("CODE", i), start, start + code_size - 1, CodeRegion)));
  }
  code.push_back(RegionPointer(code[0]->new_overlay("OVL", 32).get()));
  data.push_back(RegionPointer(new SubRegion(data[0], "DATA0_HIGH", data_size / 2, data_size - 1)));
  code.push_back(RegionPointer(new SubRegion(code[1], "CODE1_LOW", 0x1000000, 0x1000000 + code_size / 4)));
  w.regions = data;
  w.regions.insert(w.regions.end(), code.begin(), code.end());

  const std::vector<SegmentPointer> segments = packing_world::random_segments(rng, data, code);

  for (size_t i = 0; i < n_sections; ++i) {
    const uint32_t seg = pick(40);
    SectionRecord record;
    record.name = numbered("seg", seg);
    record.flags = seg % 2 == 1 ? InputSection::code_flag | 1 : 1;
    record.size_in_octets = 1 + pick(64);
    record.alignment_power = pick(4);
    InputSectionPointer s(new InputSection(numbered("m", i % 500, ".o"),
                                           numbered("m", i % 500, ".o"), record));
    s->set_segment(segments[seg]);
    w.list.push_back(s);
  }
}

long peak_rss_kb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Sections that fit nowhere are reported on standard error; that is not
// what is measured here.
class QuietStderr {
public:
  QuietStderr() : saved(dup(2)) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    close(null);
  }
  ~QuietStderr() {
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
  }

private:
  int saved;
};

// Peak memory of the process just before and just after the first packing
// of each size by each packer (the peak only ever grows, so later runs
// would show the earlier ones' peaks).
struct PeakMemory {
  long before_kb = 0, after_kb = 0;
};
std::map<std::pair<Packer, size_t>, PeakMemory> peaks;

void run(benchmark::State &state, Packer packer) {
  const size_t n = static_cast<size_t>(state.range(0));
  const bool first = peaks.find({packer, n}) == peaks.end();
  PeakMemory &peak = peaks[{packer, n}];
  int unplaced = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      World w;
      build_world(w, n);
      const long before = peak_rss_kb();
      state.ResumeTiming();
      const int errors_before = error_count;
      {
        QuietStderr quiet;
        packer(w.list, RegionPointer());
      }
      unplaced = (error_count - errors_before) / 2;
      state.PauseTiming();
      if (first && peak.before_kb == 0) {
        peak.before_kb = before;
        peak.after_kb = peak_rss_kb();
      }
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
  state.counters["unplaced"] = unplaced;
  state.counters["peak_before_kB"] = static_cast<double>(peak.before_kb);
  state.counters["peak_after_kB"] = static_cast<double>(peak.after_kb);
}

void BM_FastPacker(benchmark::State &state) { run(state, pack_sections); }
void BM_PlainPacker(benchmark::State &state) { run(state, pack_sections_reference); }

BENCHMARK(BM_FastPacker)->Arg(300000)->Arg(100000)->Arg(10000)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPacker)->Arg(10000)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The console report, then the ratio plain / fast for every size both ran.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
      const std::string name = run.benchmark_name();
      const size_t slash = name.find('/');
      if (slash == std::string::npos)
        continue;
      const std::string size = name.substr(slash + 1, name.find('/', slash + 1) - slash - 1);
      (name.rfind("BM_FastPacker", 0) == 0 ? fast : plain)[size] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto &[size, plain_time] : plain)
      if (fast.count(size))
        std::printf("plain / fast at %s sections: %.1f\n", size.c_str(),
                    plain_time / fast[size]);
  }

private:
  std::map<std::string, double> fast, plain;
};

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
