// vplan on the pipeline benchmark's large link against vlink's own time
// for the same link (its wall time less the time of the vld runs it
// starts). vplan runs vlink's pipeline up to packing with the objects'
// sizes and runs no vld; what it must not do is take longer than the link
// it plans. Two sizes, 20,000 and 100,000 input sections, plain and with
// --relax (where vplan also packs the code again as the trial relaxation
// does). Each figure is the median of alternating rounds (vlink, vplan, and
// again), so that load on the machine touches both alike. Counters:
//   vlink_own_s  vlink's own seconds
//   vplan_s      vplan's seconds (wall time: it starts no other program)
//   vplan_vs_vlink  vplan_s / vlink_own_s: at most 1 is the requirement
//   json_s       vplan's seconds with --json FILE (every section written)
// At the end a table of the four links.

#include "pipeline_link.h"
#include "summary_main.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace bench::pipeline_link;

constexpr int rounds = 5;

struct Figures {
  double vlink_own_s, vplan_s, json_s;
};
LinkFigures<Figures> figures;

void plan(benchmark::State &state, bool relax) {
  const int sections = static_cast<int>(state.range(0));
  const Inputs &in = inputs(sections);
  const std::string extra = relax ? " --relax" : "";
  const std::string vplan = "cd '" + in.dir + "' && '" VLINK_BIN_DIR "/vplan' app.link" +
                            in.words + extra + " -o app.elf > /dev/null";
  const std::string vplan_json = "cd '" + in.dir + "' && '" VLINK_BIN_DIR
                                 "/vplan' --json plan.json app.link" + in.words + extra +
                                 " -o app.elf > /dev/null";
  // The link fits (status 0): what is timed is the plan, not the search
  // for changes.
  must(vplan);
  std::vector<double> own, planned, with_json;
  for (auto _ : state) {
    for (int r = 0; r < rounds; ++r) {
      own.push_back(time_vlink(in, extra).own);
      planned.push_back(seconds_of(vplan));
      with_json.push_back(seconds_of(vplan_json));
    }
    state.SetIterationTime(median(planned));
  }
  const Figures f{median(own), median(planned), median(with_json)};
  figures[{sections, relax}] = f;
  state.counters["vlink_own_s"] = f.vlink_own_s;
  state.counters["vplan_s"] = f.vplan_s;
  state.counters["vplan_vs_vlink"] = f.vplan_s / f.vlink_own_s;
  state.counters["json_s"] = f.json_s;
}

void BM_plan(benchmark::State &state) { plan(state, false); }
void BM_plan_relax(benchmark::State &state) { plan(state, true); }

class SummaryReporter : public benchmark::ConsoleReporter {
public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-9s %-6s %10s %10s %7s %12s %7s\n", "sections", "link", "vlink own",
                "vplan", "ratio", "vplan --json", "ratio");
    for_each_link(figures, [](int sections, bool relax, const Figures &f) {
      std::printf("%-9d %-6s %9.3fs %9.3fs %7.2f %11.3fs %7.2f\n", sections,
                  relax ? "relax" : "plain", f.vlink_own_s, f.vplan_s, f.vplan_s / f.vlink_own_s,
                  f.json_s, f.json_s / f.vlink_own_s);
    });
  }
};

} // namespace

BENCHMARK(BM_plan)->Apply(link_sizes);
BENCHMARK(BM_plan_relax)->Apply(link_sizes);

int main(int argc, char **argv) {
  SummaryReporter reporter;
  return bench::run_with_summary(argc, argv, reporter);
}
