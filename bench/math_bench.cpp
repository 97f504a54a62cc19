// The cost and the accuracy of the game's own elementary functions (util/portable_math.h) beside the system
// library's: per function the nanoseconds a call takes, the ratio to the system's, and the largest distance from
// the system's result in ulps over a million arguments across its range.
#include "bench/figure.h"
#include "util/portable_math.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <dlfcn.h>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace game {
namespace {

// Measures the gap between value and reference in steps of T's own spacing just above |reference|.
// For a float reference of 1.0 the step is 2^-23, so a value of 1 + 2^-22 is 2 ulps away.
template <typename T>
double Ulps(T value, T reference) {
  // NaN compares unequal even to itself, so two matching NaNs need this test ahead of the equality
  // below.
  if (std::isnan(value) && std::isnan(reference)) return 0.0;
  // Also settles equal infinities, which the next test would report as infinitely far apart, and
  // +0 against -0.
  if (value == reference) return 0.0;
  if (!std::isfinite(value) || !std::isfinite(reference)) return std::numeric_limits<double>::infinity();
  const T magnitude = std::fabs(reference);
  // For a reference of zero this is the smallest subnormal, so the divisor below is not zero.
  const T ulp = std::nextafter(magnitude, std::numeric_limits<T>::infinity()) - magnitude;
  return std::fabs(static_cast<double>(value) - static_cast<double>(reference)) / static_cast<double>(ulp);
}

// The library is opened once, on the first call, and the handle is kept for the life of the
// process; a failed load stays null.
void* Libm() {
  static void* const library = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
  return library;
}
// F is a plain function type such as float(float), so the result is a pointer ready to hand to the
// adapters in Functions().
template <typename F>
F* System(const char* name) {
  return Libm() == nullptr ? nullptr : reinterpret_cast<F*>(dlsym(Libm(), name));
}

struct Function {
  std::string figure;  // math_<figure>: sin, cos, atan2, exp, pow (float), and _double forms
  // Both arguments are drawn from this one range.
  double low;
  double high;
  // Selects arguments rounded to float and an error counted in float ulps.
  bool isFloat;
  std::function<double(double, double)> ours;
  std::function<double(double, double)> system;
};

// The adapters bring every function to one double(double, double) shape, with y ignored by the
// one-argument ones. Both sides go through the same wrapping, so its overhead is part of both
// timings and pulls the cost ratio towards 1.
std::vector<Function> Functions() {
  auto f1 = [](float (*f)(float)) { return [f](double x, double) { return double{f(static_cast<float>(x))}; }; };
  auto f2 = [](float (*f)(float, float)) {
    return [f](double x, double y) { return double{f(static_cast<float>(x), static_cast<float>(y))}; };
  };
  auto d1 = [](double (*f)(double)) { return [f](double x, double) { return f(x); }; };
  auto d2 = [](double (*f)(double, double)) { return [f](double x, double y) { return f(x, y); }; };
  // The typed pointers pick the float or the double form of each math function, which the auto
  // lambdas' results could not convey by name alone.
  float (*sinf)(float) = math::Sin;
  float (*cosf)(float) = math::Cos;
  float (*atan2f)(float, float) = math::Atan2;
  float (*expf)(float) = math::Exp;
  float (*logf)(float) = math::Log;
  double (*sin)(double) = math::Sin;
  double (*cos)(double) = math::Cos;
  double (*atan2)(double, double) = math::Atan2;
  double (*exp)(double) = math::Exp;
  double (*log)(double) = math::Log;
  // The exp ranges keep results finite and normal: e^88 is about 1.7e38, under the float maximum
  // of 3.4e38, and e^-87 is about 1.6e-38, above the smallest normal float.
  return {
      {"sin", -10.0, 10.0, true, f1(sinf), f1(System<float(float)>("sinf"))},
      {"cos", -10.0, 10.0, true, f1(cosf), f1(System<float(float)>("cosf"))},
      {"atan2", -50.0, 50.0, true, f2(atan2f), f2(System<float(float, float)>("atan2f"))},
      {"exp", -87.0, 88.0, true, f1(expf), f1(System<float(float)>("expf"))},
      {"log", 1e-3, 1e3, true, f1(logf), f1(System<float(float)>("logf"))},
      {"pow", 0.0, 10.0, true, f2(math::Pow), f2(System<float(float, float)>("powf"))},
      {"sin_double", -10.0, 10.0, false, d1(sin), d1(System<double(double)>("sin"))},
      {"cos_double", -10.0, 10.0, false, d1(cos), d1(System<double(double)>("cos"))},
      {"atan2_double", -50.0, 50.0, false, d2(atan2), d2(System<double(double, double)>("atan2"))},
      {"exp_double", -700.0, 700.0, false, d1(exp), d1(System<double(double)>("exp"))},
      {"log_double", 1e-3, 1e3, false, d1(log), d1(System<double(double)>("log"))},
  };
}

// Nanoseconds per call over a fixed array of arguments, the best of five passes.
double NanosecondsPerCall(const std::function<double(double, double)>& f, const std::vector<double>& xs,
                          const std::vector<double>& ys) {
  double best = std::numeric_limits<double>::infinity();
  for (int pass = 0; pass < 5; ++pass) {
    const auto start = std::chrono::steady_clock::now();
    // The sum uses every result, and DoNotOptimize keeps the sum, so the calls cannot be dropped
    // as dead code.
    double sum = 0.0;
    for (std::size_t i = 0; i < xs.size(); ++i) sum += f(xs[i], ys[i]);
    benchmark::DoNotOptimize(sum);
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    // The fastest pass is the one least disturbed by other work on the machine.
    best = std::min(best, took.count() / static_cast<double>(xs.size()));
  }
  return best;
}

void BM_PortableMath(benchmark::State& state) {
  // Must come before Functions(), whose system entries would otherwise wrap null pointers.
  if (Libm() == nullptr) {
    state.SkipWithError("no libm.so.6 to compare with");
    return;
  }
  for (auto _ : state) {
    for (const Function& f : Functions()) {
      // Reseeded for each function, so its arguments don't depend on the table's order and repeat
      // from run to run.
      std::mt19937_64 rng(5);
      std::uniform_real_distribution<double> draw(f.low, f.high);
      std::vector<double> xs(1000000);
      std::vector<double> ys(xs.size());
      for (std::size_t i = 0; i < xs.size(); ++i) {
        // Rounding here makes the adapters' later cast to float exact.
        xs[i] = f.isFloat ? static_cast<float>(draw(rng)) : draw(rng);
        ys[i] = f.isFloat ? static_cast<float>(draw(rng)) : draw(rng);
      }
      double worst = 0.0;
      for (std::size_t i = 0; i < xs.size(); ++i) {
        const double ours = f.ours(xs[i], ys[i]);
        const double system = f.system(xs[i], ys[i]);
        // Float results are narrowed back first: near 1.0 a float step is 2^29 double steps, so
        // counting in double would inflate the error.
        worst = std::max(worst,
                         f.isFloat ? Ulps(static_cast<float>(ours), static_cast<float>(system)) : Ulps(ours, system));
      }
      const double oursNs = NanosecondsPerCall(f.ours, xs, ys);
      const double systemNs = NanosecondsPerCall(f.system, xs, ys);
      bench::ReportFigure("math_max_ulp_error_" + f.figure, worst, "ulp");
      bench::ReportFigure("math_" + f.figure + "_ns", oursNs, "ns");
      bench::ReportFigure("math_" + f.figure + "_system_ns", systemNs, "ns");
      bench::ReportFigure("math_" + f.figure + "_cost_ratio", oursNs / systemNs, "x");
    }
  }
}
// One iteration is enough, as the body takes its own timings over a million arguments.
BENCHMARK(BM_PortableMath)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game
