/*
 * Runs the registered benchmarks and adds plain "FIGURE name value unit" lines to the usual
 * console table. RegisterFigure fills a map from run name to figure, and the reporter looks each
 * median up in it and holds the finished lines until Finalize. ReportFigure bypasses the map and
 * prints at once, but only in summary mode, so main sets that mode before any benchmark runs.
 */
#include "bench/figure.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace game::bench {
namespace {

struct FigureSpec {
  std::string figure;
  std::string unit;
};

// Built on first use, so a registration made during another file's static initialisation still
// finds a live map.
std::map<std::string, FigureSpec>& Figures() {
  static std::map<std::string, FigureSpec> figures;
  return figures;
}

bool& SummaryMode() {
  static bool summary = false;
  return summary;
}

// An unknown unit leaves the value in nanoseconds. With "ms", 2500000 becomes 2.5.
double FromNanoseconds(double ns, const std::string& unit) {
  if (unit == "us") return ns / 1e3;
  if (unit == "ms") return ns / 1e6;
  if (unit == "s") return ns / 1e9;
  return ns;
}

// Prints the usual console table and, for registered benchmarks, the FIGURE
// line of the median over the repetitions.
class FigureReporter : public benchmark::ConsoleReporter {
 public:
  // Plain text, so every FIGURE line starts at the start of its line.
  FigureReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // The library computes a median only from repeated runs, so a single run yields no FIGURE
      // line here.
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      // The run name carries suffixes such as "/min_time:1.000", and the registered key must
      // include them to match.
      const auto it = Figures().find(run.run_name.str());
      if (it == Figures().end()) continue;
      // The time comes in the benchmark's own unit, so it passes through nanoseconds: 0.4 ms
      // becomes 400000 ns, then 400 for a figure in "us".
      const double ns = run.GetAdjustedRealTime() * TimeUnitToNs(run.time_unit);
      lines_.push_back("FIGURE " + it->second.figure + " " + std::to_string(FromNanoseconds(ns, it->second.unit)) +
                       " " + it->second.unit);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& line : lines_) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }

 private:
  static double TimeUnitToNs(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond:
        return 1.0;
      case benchmark::kMicrosecond:
        return 1e3;
      case benchmark::kMillisecond:
        return 1e6;
      case benchmark::kSecond:
        return 1e9;
    }
    return 1.0;
  }
  std::vector<std::string> lines_;
};

}  // namespace

// Registering the same benchmark name again replaces the earlier figure.
bool RegisterFigure(const std::string& benchmark, const std::string& figure, const std::string& unit) {
  Figures()[benchmark] = FigureSpec{figure, unit};
  return true;
}

void ReportFigure(const std::string& figure, double value, const std::string& unit) {
  if (!SummaryMode()) return;
  std::printf("FIGURE %s %f %s\n", figure.c_str(), value, unit.c_str());
  std::fflush(stdout);
}

}  // namespace game::bench

int main(int argc, char** argv) {
  std::vector<char*> args;
  bool hasRepetitions = false;
  for (int i = 0; i < argc; ++i) {
    // Kept out of args, since ReportUnrecognizedArguments would otherwise reject it and end the
    // run.
    if (std::strcmp(argv[i], "--summary") == 0) {
      game::bench::SummaryMode() = true;
      continue;
    }
    if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0) hasRepetitions = true;
    args.push_back(argv[i]);
  }
  // Medians need repetitions; five keep a run short and the median steady.
  static char repetitions[] = "--benchmark_repetitions=5";
  static char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
  // A repetition count given by the caller wins, and the individual runs then stay in the table.
  if (game::bench::SummaryMode() && !hasRepetitions) {
    args.push_back(repetitions);
    args.push_back(aggregatesOnly);
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  game::bench::FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
