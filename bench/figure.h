#pragma once

#include <string>

namespace game::bench {

/// Declares that the median real time of the benchmark named `benchmark`
/// (as Google Benchmark names it, arguments included, e.g. "BM_Stamp/1")
/// is printed with --summary as "FIGURE <figure> <value> <unit>".
/// unit is one of "ns", "us", "ms", "s".
bool RegisterFigure(const std::string& benchmark, const std::string& figure, const std::string& unit);

/// Prints "FIGURE <figure> <value> <unit>" at once, for figures a benchmark
/// computes itself (ratios, sizes). Only printed with --summary.
void ReportFigure(const std::string& figure, double value, const std::string& unit);

}  // namespace game::bench

#define GAME_BENCH_CONCAT_(a, b) a##b
#define GAME_BENCH_CONCAT(a, b) GAME_BENCH_CONCAT_(a, b)
/// File-scope registration: GAME_FIGURE("BM_Write", "settings_write_median", "us");
#define GAME_FIGURE(benchmark, figure, unit) \
  static const bool GAME_BENCH_CONCAT(game_figure_, __LINE__) = ::game::bench::RegisterFigure(benchmark, figure, unit)
