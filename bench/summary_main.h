#ifndef VLINK_BENCH_SUMMARY_MAIN_H
#define VLINK_BENCH_SUMMARY_MAIN_H

// The main() of a benchmark program whose reporter prints the console
// report and then a summary of its own (ratios, tables): every benchmark
// registered in the program runs through `reporter`.

#include <benchmark/benchmark.h>

namespace bench {

inline int run_with_summary(int argc, char **argv, benchmark::BenchmarkReporter &reporter) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

} // namespace bench

#endif
