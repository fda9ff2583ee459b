/*
 * Runs each piece of work beside its baseline and prints whether the medians meet the row's
 * target. RunComparisons registers every round with Google Benchmark, which calls the measure once
 * and passes its counter to FigureCollector. The rounds of a row share one name, so their figures
 * gather in one list.
 */
#include "Comparison.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace Quorvale::Testing {
namespace {

constexpr int kRounds = 5;

class FigureCollector final : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) figures[run.run_name.function_name].push_back(run.counters.at("figure"));
  }

  std::map<std::string, std::vector<double>> figures;
};

// The measure is captured by reference, so the comparisons must live until the benchmarks have
// run.
void RegisterRound(const std::string& name, const std::function<double()>& measure) {
  benchmark::RegisterBenchmark(name.c_str(), [&measure](benchmark::State& state) {
    while (state.KeepRunning()) state.counters["figure"] = measure();
  })->Iterations(1);
}

void PrintRow(const Comparison& row, double work, double baseline) {
  using enum Comparison::Target;
  // Work of 130 against a baseline of 100 is an excess of 30, or a ratio of 1.3.
  const double result = row.target == ExcessUnder ? work - baseline : work / baseline;
  const bool met = row.target == RatioAtLeast ? result >= row.limit : result <= row.limit;
  const char* target = row.target == RatioAtLeast ? "at least" : row.target == RatioAtMost ? "at most" : "under";
  std::printf("| %s | %s | %.*f | %.*f | %s%.2f | %s %g | %s |\n", row.name.c_str(), row.unit.c_str(),
              work < 100 ? 2 : 0, work, baseline < 100 ? 2 : 0, baseline,
              row.target == ExcessUnder && result >= 0 ? "+" : "", result, target, row.limit, met ? "met" : "MISSED");
}

}  // namespace

double Median(std::vector<double> figures) {
  std::ranges::sort(figures);
  // An even count gives the upper of the two middle figures, and an empty list throws.
  return figures.at(figures.size() / 2);
}

void RunComparisons(const std::vector<Comparison>& comparisons) {
  for (const Comparison& row : comparisons) {
    for (int round = 0; round < kRounds; ++round) {
      RegisterRound(row.name + "/baseline", row.baseline);
      RegisterRound(row.name, row.work);
    }
  }
  FigureCollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  std::puts("| work | unit | median | baseline | ratio or excess | target | |\n|---|---|--:|--:|--:|---|---|");
  for (const Comparison& row : comparisons) {
    // A benchmark filter on the command line can leave a row without figures.
    if (!collector.figures.contains(row.name)) continue;
    PrintRow(row, Median(collector.figures[row.name]), Median(collector.figures[row.name + "/baseline"]));
  }
}

}  // namespace Quorvale::Testing
