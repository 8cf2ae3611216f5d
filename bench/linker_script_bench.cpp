// Writing the generated linker scripts for a large link: 100,000 placed
// input sections in 16 regions. Each script benchmark also reports
// `vs_reference`, its time over that of the reference measured in the same
// run: one plain fprintf of an input-section pattern per section, the least
// any writer of these scripts must do.
#include "inputsection.h"
#include "ldscript_writer.h"
#include "ldscript_names.h"
#include "region.h"
#include "section_record.h"
#include "segment.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int section_count = 100000;
constexpr int region_count = 16;

struct Model {
  LinkScript linkscript;
  SectionList sections;
  // What the reference writes: each section's file and name.
  std::vector<std::pair<std::string, std::string>> patterns;

  Model() {
    linkscript.chip_name = "vel400";
    linkscript.entry_point = "_start";
    linkscript.image_checksum_region = "R07";
    const SegmentPointer segment(new Segment("all", 1, {}, {}));
    const int per_region = section_count / region_count;
    for (int r = 0; r < region_count; ++r) {
      char name[8];
      snprintf(name, sizeof name, "R%02d", r);
      const RegionType type = r % 2 ? DataRegion : CodeRegion;
      const uint32_t start = static_cast<uint32_t>(r) << 24;
      RegionPointer region(new Region(name, start, start + 0xFFFFFF, type));
      linkscript.regions[name] = region;
      uint32_t address = region->get_start();
      for (int i = 0; i < per_region; ++i) {
        SectionRecord record;
        record.name = ".text." + std::to_string(i);
        record.flags = (type == CodeRegion ? InputSection::code_flag : 0) | 1;
        if (i % 7 == 0)
          record.flags |= InputSection::tersa_flag;
        record.size_in_octets = 16 + i % 13;
        record.alignment_power = i % 5 == 0 ? 2 : 0;
        record.octets_per_byte = 1;
        const std::string file = "obj/module" + std::to_string(i % 97) + ".o";
        InputSectionPointer s(new InputSection(file, file, record));
        s->set_segment(segment);
        // Sections follow each other, with a gap now and then; packing
        // starts each at the address it is given, so the list is built in
        // order without a first-fit search over the whole region.
        address = s->alignat(address + (i % 11 == 0 ? 3 : 0));
        uint32_t placed = 0;
        region->pack_in(s, address, region->get_end(), placed);
        address = placed + s->get_size();
        sections.push_back(SectionPointer(s));
        patterns.emplace_back(file, record.name);
      }
    }
  }
};

const Model &model() {
  static const Model m;
  return m;
}

FILE *sink() {
  static FILE *null = fopen("/dev/null", "w");
  return null;
}

void write_reference(const Model &m, FILE *out) {
  for (const auto &[file, name] : m.patterns)
    fprintf(out, "%s%s*(%s)\n", "    ", file.c_str(), name.c_str());
  fflush(out);
}

double seconds_of(const std::function<void()> &work) {
  const auto begin = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// Runs `write` under the benchmark and reports its time over the
// reference's, both taken as the best of the run's iterations.
template <typename Write> void run(benchmark::State &state, Write write) {
  const Model &m = model();
  double best = 1e9;
  double best_reference = 1e9;
  for (auto _ : state) {
    const double t = seconds_of([&] { write(m, sink()); });
    best = std::min(best, t);
    state.PauseTiming();
    best_reference = std::min(best_reference, seconds_of([&] { write_reference(m, sink()); }));
    state.ResumeTiming();
  }
  state.counters["sections"] = section_count;
  state.counters["vs_reference"] = best / best_reference;
  state.SetItemsProcessed(state.iterations() * section_count);
}

void BM_FinalScript(benchmark::State &state) {
  run(state, [](const Model &m, FILE *out) {
    output_linkscript(m.linkscript, out, 0x1A2B3C4D, false, true);
    fflush(out);
  });
}

void BM_TrialScript(benchmark::State &state) {
  run(state, [](const Model &m, FILE *out) {
    output_linkscript(m.linkscript, out, 0x1A2B3C4D, true, false);
    fflush(out);
  });
}

void BM_PrelinkScript(benchmark::State &state) {
  run(state, [](const Model &m, FILE *out) {
    output_prelinkscript(m.linkscript.chip_name, m.linkscript.entry_point,
                         m.linkscript.regions, m.sections, out);
    fflush(out);
  });
}

void BM_NameCheck(benchmark::State &state) {
  run(state, [](const Model &m, FILE *) { benchmark::DoNotOptimize(check_script_names(m.sections)); });
}

void BM_Reference(benchmark::State &state) {
  const Model &m = model();
  for (auto _ : state)
    write_reference(m, sink());
  state.SetItemsProcessed(state.iterations() * section_count);
}

} // namespace

BENCHMARK(BM_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinalScript)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrialScript)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrelinkScript)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameCheck)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
