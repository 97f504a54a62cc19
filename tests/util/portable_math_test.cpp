/*
 * Checks the game's own maths functions, in their float and double forms, against three kinds of
 * reference: the platform's libm within a bound in ulps, fixed bit patterns, and tabled special
 * values. The accuracy suite feeds random arguments to both sides of each AccuracyCase and keeps
 * only the worst error, while the fixed tables compare raw bits, so even a last-place difference
 * or a wrong zero sign fails there. Another test holds SinCos to the separate Sin and Cos. The
 * last one computes nothing: it reads the source tree as text and reports direct calls of the
 * system's elementary functions.
 */
#include "util/portable_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace game {
namespace {

constexpr float FINF = std::numeric_limits<float>::infinity();
constexpr double DINF = std::numeric_limits<double>::infinity();
constexpr float FNAN = std::numeric_limits<float>::quiet_NaN();
constexpr double DNAN = std::numeric_limits<double>::quiet_NaN();

// Comparing bits is stricter than ==, which holds -0 and +0 equal and a NaN unequal to itself.
std::uint32_t BitsOf(float x) { return std::bit_cast<std::uint32_t>(x); }
std::uint64_t BitsOf(double x) { return std::bit_cast<std::uint64_t>(x); }

// Distance from `value` to `reference` in units of the reference's last place.
template <typename T>
double Ulps(T value, T reference) {
  // Two NaNs agree whatever their payloads. If just one side is NaN, the equality below is false
  // and the finite check turns it into an infinite error.
  if (std::isnan(value) && std::isnan(reference)) return 0.0;
  // Must come before the finite check, so that two equal infinities score 0. It also scores -0
  // against +0 as 0; zero signs are left to the special values test.
  if (value == reference) return 0.0;
  if (!std::isfinite(value) || !std::isfinite(reference)) return std::numeric_limits<double>::infinity();
  const T magnitude = std::fabs(reference);
  // The gap is taken upwards from the reference's magnitude. For a float reference of 1.0 it is
  // 2^-23, so a value of 1 + 2^-22 scores 2. For a reference of 0 it is the smallest subnormal, so
  // any normal result there scores in the millions or more.
  const T ulp = std::nextafter(magnitude, std::numeric_limits<T>::infinity()) - magnitude;
  return std::fabs(static_cast<double>(value) - static_cast<double>(reference)) / static_cast<double>(ulp);
}

// The system's own maths library, looked up by name: in this program sinf and its kin are ours (the physics
// library is bound to them), so the C library's versions are asked of libm itself.
void* SystemMathLibrary() {
  // The static local opens the library once, on first use, and keeps the handle for the whole run.
  // RTLD_LOCAL keeps its symbols out of the lookup for libraries loaded later. The handle is null
  // where the library can't be found.
  static void* const library = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
  return library;
}
// F is a function type such as float(float), and the cast can't check it against the symbol. The
// name and F must therefore agree, and the name must be one libm exports, since the accuracy test
// calls the result at once.
template <typename F>
F* SystemFunction(const char* name) {
  void* library = SystemMathLibrary();
  return library == nullptr ? nullptr : reinterpret_cast<F*>(dlsym(library, name));
}

// One row of the accuracy suite: a libm function, the range to draw from, and the call to measure
// against it.
struct AccuracyCase {
  const char* name;  // the C library's name of the reference
  double low;        // arguments are drawn uniformly from [low, high] (each argument of two-argument ones)
  double high;
  double maxUlps;  // the bound kept: the measured maximum is in the comment beside each case
  // Picks both the libm signature and the width in which ulps are counted, so it must be true
  // exactly for the names with the f suffix.
  bool isFloat;
  // 1 passes only x to the system function; any other value passes x and y.
  int arity;
  // Takes and returns double for both widths, so that one type holds every case. A float survives
  // the trip through double unchanged. One-argument cases ignore the second parameter.
  std::function<double(double, double)> ours;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe a case in
// its messages.
void PrintTo(const AccuracyCase& c, std::ostream* out) { *out << c.name << " on [" << c.low << ", " << c.high << "]"; }

// Empty on purpose of its role: it only ties the test body to the cases instantiated under the
// same suite name.
class PortableMathAccuracy : public testing::TestWithParam<AccuracyCase> {};

// Against the system library over many arguments: a wrong coefficient, a lost term of a polynomial or a broken
// reduction shows as thousands of ulps; these bounds sit just above what the functions measure.
TEST_P(PortableMathAccuracy, StaysWithinItsBoundOfTheSystemLibrary) {
  const AccuracyCase& c = GetParam();
  // The skip returns from the test, so the loop below never calls through a null function pointer.
  if (SystemMathLibrary() == nullptr) GTEST_SKIP() << "no libm.so.6 to compare with on this platform";
  // A fixed seed gives the same arguments on every run with the same standard library, so a
  // reported worst point can be reproduced.
  std::mt19937_64 rng(7);
  // The draw is uniform in value, not in exponent: over [-1e30, 1e30] hardly any argument is
  // small. That is why a wide range alone says little about arguments near 0 or 1, and some
  // functions have a narrow case as well.
  std::uniform_real_distribution<double> draw(c.low, c.high);
  double worst = 0.0;
  double worstX = 0.0;
  double worstY = 0.0;
  for (int i = 0; i < 200000; ++i) {
    double x = draw(rng);
    double y = draw(rng);
    double error = 0.0;
    if (c.isFloat) {
      // Rounding here makes worstX and worstY the very arguments both sides received. Rounding
      // keeps order and -1 and 1 are floats, so asinf and acosf still get nothing outside their
      // domain.
      x = static_cast<float>(x);
      y = static_cast<float>(y);
      // The result was a float before it was widened, so this cast loses nothing.
      const float ours = static_cast<float>(c.ours(x, y));
      const float system =
          c.arity == 1 ? SystemFunction<float(float)>(c.name)(static_cast<float>(x))
                       : SystemFunction<float(float, float)>(c.name)(static_cast<float>(x), static_cast<float>(y));
      error = Ulps(ours, system);
    } else {
      const double ours = c.ours(x, y);
      const double system = c.arity == 1 ? SystemFunction<double(double)>(c.name)(x)
                                         : SystemFunction<double(double, double)>(c.name)(x, y);
      error = Ulps(ours, system);
    }
    // Only the largest error is kept, with its arguments, so a broken function gives one message
    // and not up to 200000. A NaN or infinity on one side alone counts as infinite and fails any
    // bound.
    if (error > worst) {
      worst = error;
      worstX = x;
      worstY = y;
    }
  }
  EXPECT_LE(worst, c.maxUlps) << c.name << " at " << worstX << ", " << worstY;
}

// The parameter type selects the float overload of the function passed in. Calling math::Sin(x)
// directly with a double x would measure the double overload instead.
double F1(float (*f)(float), double x) { return f(static_cast<float>(x)); }

// The ranges of exp stay where results are finite and not zero: e^88 is about 1.7e38, under
// float's limit of 3.4e38, and e^-103 still rounds to a subnormal. For hypotf, 1e30 squared is
// beyond float, so the range also covers intermediate overflow. The atan2 lambdas name their
// parameters y, x because the first draw is the first argument on both sides.
INSTANTIATE_TEST_SUITE_P(
    Functions, PortableMathAccuracy,
    testing::Values(
        // float: measured at most 1 ulp each (the double evaluation rounded once, against glibc's own rounding)
        AccuracyCase{"sinf", -10.0, 10.0, 1.0, true, 1, [](double x, double) { return F1(math::Sin, x); }},
        AccuracyCase{"sinf", -1e30, 1e30, 1.0, true, 1, [](double x, double) { return F1(math::Sin, x); }},
        AccuracyCase{"cosf", -10.0, 10.0, 1.0, true, 1, [](double x, double) { return F1(math::Cos, x); }},
        AccuracyCase{"cosf", -1e6, 1e6, 1.0, true, 1, [](double x, double) { return F1(math::Cos, x); }},
        AccuracyCase{"tanf", -10.0, 10.0, 1.0, true, 1, [](double x, double) { return F1(math::Tan, x); }},
        AccuracyCase{"asinf", -1.0, 1.0, 1.0, true, 1, [](double x, double) { return F1(math::Asin, x); }},
        AccuracyCase{"acosf", -1.0, 1.0, 1.0, true, 1, [](double x, double) { return F1(math::Acos, x); }},
        AccuracyCase{"atanf", -100.0, 100.0, 1.0, true, 1, [](double x, double) { return F1(math::Atan, x); }},
        AccuracyCase{"atan2f", -50.0, 50.0, 1.0, true, 2,
                     [](double y, double x) { return math::Atan2(static_cast<float>(y), static_cast<float>(x)); }},
        AccuracyCase{"expf", -103.0, 88.0, 1.0, true, 1, [](double x, double) { return F1(math::Exp, x); }},
        AccuracyCase{"logf", 1e-30, 1e30, 1.0, true, 1, [](double x, double) { return F1(math::Log, x); }},
        AccuracyCase{"logf", 0.5, 2.0, 1.0, true, 1, [](double x, double) { return F1(math::Log, x); }},
        AccuracyCase{"powf", 0.0, 12.0, 1.0, true, 2,
                     [](double x, double y) { return math::Pow(static_cast<float>(x), static_cast<float>(y)); }},
        AccuracyCase{"hypotf", -1e30, 1e30, 1.0, true, 2,
                     [](double x, double y) { return math::Hypot(static_cast<float>(x), static_cast<float>(y)); }},
        // double: sin, cos, exp and log measured at most 1 ulp; atan2 and tan 2; asin and acos 3
        AccuracyCase{"sin", -100.0, 100.0, 1.0, false, 1, [](double x, double) { return math::Sin(x); }},
        AccuracyCase{"sin", -1e300, 1e300, 1.0, false, 1, [](double x, double) { return math::Sin(x); }},
        AccuracyCase{"cos", -100.0, 100.0, 1.0, false, 1, [](double x, double) { return math::Cos(x); }},
        AccuracyCase{"cos", -1e9, 1e9, 1.0, false, 1, [](double x, double) { return math::Cos(x); }},
        AccuracyCase{"tan", -100.0, 100.0, 2.0, false, 1, [](double x, double) { return math::Tan(x); }},
        AccuracyCase{"atan2", -50.0, 50.0, 2.0, false, 2, [](double y, double x) { return math::Atan2(y, x); }},
        AccuracyCase{"asin", -1.0, 1.0, 3.0, false, 1, [](double x, double) { return math::Asin(x); }},
        AccuracyCase{"acos", -1.0, 1.0, 3.0, false, 1, [](double x, double) { return math::Acos(x); }},
        AccuracyCase{"exp", -745.0, 709.0, 1.0, false, 1, [](double x, double) { return math::Exp(x); }},
        AccuracyCase{"log", 1e-300, 1e300, 1.0, false, 1, [](double x, double) { return math::Log(x); }},
        AccuracyCase{"log", 0.5, 2.0, 1.0, false, 1, [](double x, double) { return math::Log(x); }}),
    [](const testing::TestParamInfo<AccuracyCase>& info) {
      // Several functions have more than one range, and test names must be unique within a suite,
      // so the index is appended.
      return std::string(info.param.name) + "_" + std::to_string(info.index);
    });

// The exact bits every platform must compute: an IEEE 754 platform that rounds any step otherwise fails here,
// and then a plan proven on one machine may lose on it.
TEST(PortableMath, ComputesTheSameBitsOnEveryPlatform) {
  struct FloatCase {
    const char* what;
    float value;
    std::uint32_t bits;
  };
  // The hexadecimal literals spell out an argument's exact bits. The float nearest pi/2 lies about
  // 4.37e-8 above it, so its cosine is about -4.37e-8 (0xB33BBD2E) and not 0, which only an
  // accurate reduction yields. By contrast 0.75^6 is 729/4096, exactly a float, so 0x3E364000
  // involves no rounding of the result.
  const std::vector<FloatCase> floats = {
      {"sin 0.5", math::Sin(0.5f), 0x3EF57744},
      {"sin -1.25", math::Sin(-1.25f), 0xBF72F0A8},
      {"sin 100", math::Sin(100.0f), 0xBF01A12E},
      {"sin 1e5", math::Sin(1e5f), 0x3D126D55},
      {"sin 1.5 * 2^30", math::Sin(0x1.8p30f), 0x3F57240E},
      {"sin 1e30", math::Sin(1e30f), 0xBF4A89B0},
      {"sin of pi/2 as a float", math::Sin(0x1.921fb6p0f), 0x3F800000},
      {"cos 0.5", math::Cos(0.5f), 0x3F60A940},
      {"cos 3", math::Cos(3.0f), 0xBF7D7026},
      {"cos 1e30", math::Cos(1e30f), 0xBF1C9222},
      {"cos of pi/2 as a float", math::Cos(0x1.921fb6p0f), 0xB33BBD2E},
      {"tan -1.25", math::Tan(-1.25f), 0xC0409CCA},
      {"atan2 1 2", math::Atan2(1.0f, 2.0f), 0x3EED6338},
      {"atan2 -3 -0.5", math::Atan2(-3.0f, -0.5f), 0xBFDE3372},
      {"atan2 0.25 -7", math::Atan2(0.25f, -7.0f), 0x4046C6F6},
      {"atan2 -0.001 4", math::Atan2(-0x1.0624dep-10f, 4.0f), 0xB983126F},
      {"asin 0.5", math::Asin(0.5f), 0x3F060A92},
      {"asin -0.9", math::Asin(-0x1.ccccccp-1f), 0xBF8F549B},
      {"acos -0.9", math::Acos(-0x1.ccccccp-1f), 0x402C323B},
      {"exp -20", math::Exp(-20.0f), 0x310DA433},
      {"exp 1", math::Exp(1.0f), 0x402DF854},
      {"exp 88", math::Exp(88.0f), 0x7EF882B7},
      {"log 20", math::Log(20.0f), 0x403FBA14},
      {"log 10.5", math::Log(10.5f), 0x40167CEF},
      {"pow 0.75 6", math::Pow(0.75f, 6.0f), 0x3E364000},
      {"pow 2 0.5", math::Pow(2.0f, 0.5f), 0x3FB504F3},
      {"pow 10 -3.3", math::Pow(10.0f, -0x1.a66666p+1f), 0x3A03621C},
      {"pow 1.5 40", math::Pow(1.5f, 40.0f), 0x4B28B8B4},
      {"hypot 0.1 0.2", math::Hypot(0.1f, 0.2f), 0x3E64F92E},
      {"hypot 1e30 1e30", math::Hypot(1e30f, 1e30f), 0x718ECC90},
  };
  for (const FloatCase& c : floats) {
    SCOPED_TRACE(c.what);
    // EXPECT rather than ASSERT, so one run lists every value that differs.
    EXPECT_EQ(BitsOf(c.value), c.bits);
  }
  struct DoubleCase {
    const char* what;
    double value;
    std::uint64_t bits;
  };
  // Literals without the f suffix select the double overloads. The huge arguments exercise the
  // reduction by pi, and exp at -700 and 709 comes close to both ends of the normal range.
  const std::vector<DoubleCase> doubles = {
      {"sin 0.5", math::Sin(0.5), 0x3FDEAEE8744B05F0},
      {"sin 3", math::Sin(3.0), 0x3FC210386DB6D55B},
      {"sin 1e6", math::Sin(1e6), 0xBFD6664B2568D867},
      {"sin 1e22", math::Sin(1e22), 0xBFEB453AB76BF397},
      {"sin 1e300", math::Sin(1e300), 0xBFEA2C16B010E385},
      {"cos -1.25", math::Cos(-1.25), 0x3FD42E3DD88BD952},
      {"cos 100", math::Cos(100.0), 0x3FEB981DBF665FDF},
      {"cos 1e22", math::Cos(1e22), 0x3FE0BE2CEF01C8F4},
      {"cos of pi/2 as a double", math::Cos(0x1.921fb54442d18p0), 0x3C91A62633145C07},
      {"atan2 -3 -0.5", math::Atan2(-3.0, -0.5), 0xBFFBC66E44CBC074},
      {"atan2 0.25 -7", math::Atan2(0.25, -7.0), 0x4008D8DEB6788B7A},
      {"exp -700", math::Exp(-700.0), 0x00D14F2B0FB9307F},
      {"exp 1", math::Exp(1.0), 0x4005BF0A8B14576A},
      {"exp 709", math::Exp(709.0), 0x7FDD422D2BE5DC9B},
      {"log 0.3", math::Log(0x1.3333333333333p-2), 0xBFF34378FCBDA721},
      {"log 709", math::Log(709.0), 0x401A416357D87F55},
  };
  for (const DoubleCase& c : doubles) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BitsOf(c.value), c.bits);
  }
}

// Signed zeros, infinities, NaN, subnormals and the exact cases, as the C library defines them.
TEST(PortableMath, SpecialValuesFollowTheCLibrary) {
  struct Case {
    const char* what;
    float value;
    float expected;  // NaN: any NaN
  };
  // Five times the smallest subnormal. For an argument this small, sin x and atan2(x, 1) round to
  // x itself, so the argument is also the expected result, and a result flushed to zero fails.
  const float subnormal = std::numeric_limits<float>::denorm_min() * 5.0f;
  // The limits follow from float's range: e^89 is about 4.5e38, above the maximum, and e^-104 is
  // about 6.8e-46, less than half the smallest subnormal, so it rounds to 0. The log of that
  // subnormal, 2^-149, is -149 ln 2, about -103.28. For pow, a negative base keeps its sign only
  // under an odd integer exponent, hence -0 for (-0)^3 but +0 for (-0)^2.
  const std::vector<Case> cases = {
      {"sin +0", math::Sin(0.0f), 0.0f},
      {"sin -0", math::Sin(-0.0f), -0.0f},
      {"sin subnormal", math::Sin(subnormal), subnormal},
      {"sin -subnormal", math::Sin(-subnormal), -subnormal},
      {"sin inf", math::Sin(FINF), FNAN},
      {"sin NaN", math::Sin(FNAN), FNAN},
      {"cos -0", math::Cos(-0.0f), 1.0f},
      {"cos -inf", math::Cos(-FINF), FNAN},
      {"tan -0", math::Tan(-0.0f), -0.0f},
      {"atan -0", math::Atan(-0.0f), -0.0f},
      {"atan inf", math::Atan(FINF), 0x1.921fb6p0f},
      {"atan2 +0 +0", math::Atan2(0.0f, 0.0f), 0.0f},
      {"atan2 -0 +0", math::Atan2(-0.0f, 0.0f), -0.0f},
      {"atan2 +0 -0", math::Atan2(0.0f, -0.0f), 0x1.921fb6p1f},
      {"atan2 -0 -0", math::Atan2(-0.0f, -0.0f), -0x1.921fb6p1f},
      {"atan2 -0 -1", math::Atan2(-0.0f, -1.0f), -0x1.921fb6p1f},
      {"atan2 1 0", math::Atan2(1.0f, 0.0f), 0x1.921fb6p0f},
      {"atan2 -1 -0", math::Atan2(-1.0f, -0.0f), -0x1.921fb6p0f},
      {"atan2 inf inf", math::Atan2(FINF, FINF), 0x1.921fb6p-1f},
      {"atan2 -inf -inf", math::Atan2(-FINF, -FINF), -0x1.2d97c8p1f},
      {"atan2 1 -inf", math::Atan2(1.0f, -FINF), 0x1.921fb6p1f},
      {"atan2 -1 inf", math::Atan2(-1.0f, FINF), -0.0f},
      {"atan2 NaN 1", math::Atan2(FNAN, 1.0f), FNAN},
      {"atan2 subnormal 1", math::Atan2(subnormal, 1.0f), subnormal},
      {"asin -0", math::Asin(-0.0f), -0.0f},
      {"asin 1", math::Asin(1.0f), 0x1.921fb6p0f},
      {"asin 1.5", math::Asin(1.5f), FNAN},
      {"acos 1", math::Acos(1.0f), 0.0f},
      {"acos -1", math::Acos(-1.0f), 0x1.921fb6p1f},
      {"acos -1.01", math::Acos(-1.01f), FNAN},
      {"exp -0", math::Exp(-0.0f), 1.0f},
      {"exp -inf", math::Exp(-FINF), 0.0f},
      {"exp inf", math::Exp(FINF), FINF},
      {"exp 89 overflows", math::Exp(89.0f), FINF},
      {"exp -104 underflows", math::Exp(-104.0f), 0.0f},
      {"exp NaN", math::Exp(FNAN), FNAN},
      {"log 1", math::Log(1.0f), 0.0f},
      {"log +0", math::Log(0.0f), -FINF},
      {"log -0", math::Log(-0.0f), -FINF},
      {"log -1", math::Log(-1.0f), FNAN},
      {"log inf", math::Log(FINF), FINF},
      {"log of the smallest subnormal", math::Log(std::numeric_limits<float>::denorm_min()), -0x1.9d1da0p6f},
      {"pow NaN 0", math::Pow(FNAN, 0.0f), 1.0f},
      {"pow 1 NaN", math::Pow(1.0f, FNAN), 1.0f},
      {"pow 2 NaN", math::Pow(2.0f, FNAN), FNAN},
      {"pow 0 3", math::Pow(0.0f, 3.0f), 0.0f},
      {"pow -0 3", math::Pow(-0.0f, 3.0f), -0.0f},
      {"pow -0 2", math::Pow(-0.0f, 2.0f), 0.0f},
      {"pow 0 -1", math::Pow(0.0f, -1.0f), FINF},
      {"pow -0 -1", math::Pow(-0.0f, -1.0f), -FINF},
      {"pow -0 -2", math::Pow(-0.0f, -2.0f), FINF},
      {"pow -2 3", math::Pow(-2.0f, 3.0f), -8.0f},
      {"pow -2 2", math::Pow(-2.0f, 2.0f), 4.0f},
      {"pow -2 0.5", math::Pow(-2.0f, 0.5f), FNAN},
      {"pow -1 inf", math::Pow(-1.0f, FINF), 1.0f},
      {"pow 0.5 inf", math::Pow(0.5f, FINF), 0.0f},
      {"pow 0.5 -inf", math::Pow(0.5f, -FINF), FINF},
      {"pow 2 inf", math::Pow(2.0f, FINF), FINF},
      {"pow inf -2", math::Pow(FINF, -2.0f), 0.0f},
      {"pow -inf 3", math::Pow(-FINF, 3.0f), -FINF},
      {"pow -inf -3", math::Pow(-FINF, -3.0f), -0.0f},
      {"pow 10 40 overflows", math::Pow(10.0f, 40.0f), FINF},
      {"pow 10 -50 underflows", math::Pow(10.0f, -50.0f), 0.0f},
      {"pow 2 10 is exact", math::Pow(2.0f, 10.0f), 1024.0f},
      {"pow 4 0.5 is exact", math::Pow(4.0f, 0.5f), 2.0f},
      {"pow 0.5 6 as blast spikes use it", math::Pow(0.5f, 6.0f), 0.015625f},
      {"hypot 3 4", math::Hypot(3.0f, 4.0f), 5.0f},
      {"hypot -inf NaN", math::Hypot(-FINF, FNAN), FINF},
      {"hypot NaN 1", math::Hypot(FNAN, 1.0f), FNAN},
      {"hypot 3e38 3e38 does not overflow in float's squares", math::Hypot(3e38f, 1.0f), 3e38f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // NaN has many bit patterns and equals none of them under ==, so only its being NaN is
    // checked.
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(c.value)) << c.value;
    } else {
      EXPECT_EQ(BitsOf(c.value), BitsOf(c.expected)) << c.value << " for " << c.expected;
    }
  }
  // The double forms share the reductions; their own special cases.
  EXPECT_EQ(BitsOf(math::Sin(-0.0)), BitsOf(-0.0));
  EXPECT_TRUE(std::isnan(math::Cos(DINF)));
  EXPECT_TRUE(std::isnan(math::Sin(DNAN)));
  // e^-746 is about 1.0e-324, less than half the smallest double subnormal (4.9e-324), and rounds
  // to 0. At -745 the value is about 2.8e-324, just over half, and rounds up to that subnormal.
  EXPECT_EQ(math::Exp(-746.0), 0.0);
  EXPECT_EQ(math::Exp(710.0), DINF);
  EXPECT_GT(math::Exp(-745.0), 0.0);  // the subnormal end
  // The argument is 2^-1074, so the result is -1074 ln 2, about -744.44.
  EXPECT_EQ(math::Log(std::numeric_limits<double>::denorm_min()), -0x1.74385446d71c3p+9);
  EXPECT_EQ(BitsOf(math::Atan2(-0.0, -0.0)), BitsOf(-0x1.921fb54442d18p+1));
  EXPECT_TRUE(std::isnan(math::Acos(1.5)));
}

// sin and cos of one angle through SinCos are the same bits as through Sin and Cos, whose symbols the physics
// library calls in its two ways.
TEST(PortableMath, SinCosMatchesSinAndCos) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> draw(-1000.0f, 1000.0f);
  for (int i = 0; i < 20000; ++i) {
    const float x = draw(rng);
    float s = 0.0f;
    float c = 0.0f;
    math::SinCos(x, s, c);
    // ASSERT stops at the first mismatch, so a broken SinCos doesn't print thousands of failures.
    ASSERT_EQ(BitsOf(s), BitsOf(math::Sin(x))) << x;
    ASSERT_EQ(BitsOf(c), BitsOf(math::Cos(x))) << x;
  }
}

// The simulation's code calls only these functions: a direct call of the C library's elementary functions in a
// folder that play runs through would make play differ between platforms again.
TEST(PortableMath, SimulationCallsNoSystemElementaryFunction) {
  namespace fs = std::filesystem;
  // The sources are read when the test runs, so this directory must still exist then and hold the
  // tree.
  const fs::path root = GAME_SOURCE_DIR;
  // Only what is listed here and in files is scanned, so a new folder that the simulation runs
  // through needs an entry. A listed folder that doesn't exist makes the directory iterator throw,
  // which fails the test.
  const std::vector<std::string> folders = {"util",
                                            "platform/base",
                                            "platform/geometry",
                                            "platform/scene",
                                            "platform/tween",
                                            "platform/physics",
                                            "platform/destructible",
                                            "services/prefs",
                                            "core",
                                            "feedback",
                                            "world",
                                            "characters",
                                            "shooting",
                                            "presentation",
                                            "app/assembly"};
  const std::vector<std::string> files = {"platform/render/camera.cpp", "app/level_simulation.cpp",
                                          "app/level_session.cpp", "app/level_solver.cpp"};
  // Matches a listed name, with an optional f or l suffix, followed by an opening bracket. Before
  // it must stand std::, the line start, or a character that is not a word character, colon, dot
  // or >. So std::sin( and a bare cosf( are found, while math::Sin(, curve.exp( and p->log( are
  // not. Functions outside the list, such as sqrt, pass.
  const std::regex call(
      R"((\bstd::|[^\w:.>]|^)(sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|exp|exp2|expm1|log|log2|log10|log1p|)"
      R"(pow|hypot|cbrt|erf|sincos)[fl]?\s*\()");
  std::vector<fs::path> sources;
  for (const std::string& folder : folders) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      // Headers count too, since inline code in them runs in the simulation as well.
      const std::string ext = entry.path().extension().string();
      if (ext == ".cpp" || ext == ".h") sources.push_back(entry.path());
    }
  }
  for (const std::string& file : files) sources.push_back(root / file);
  std::vector<std::string> found;
  for (const fs::path& path : sources) {
    // The exemption goes by file name alone, in whichever folder the file lies.
    if (path.filename() == "portable_math.cpp") continue;
    std::ifstream in(path);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      // Cuts a line comment off, so prose that mentions sin(x) isn't reported. Without a // the
      // find gives npos and substr keeps the whole line.
      const std::string code = line.substr(0, line.find("//"));
      if (std::regex_search(code, call)) {
        // Reports the uncut line with its path relative to the root and a line number counted from
        // 1.
        found.push_back(fs::relative(path, root).string() + ":" + std::to_string(number) + ": " + line);
      }
    }
  }
  // All finds go into a single message, so one run shows every call to replace.
  std::string report;
  for (const std::string& f : found) report += f + "\n";
  EXPECT_TRUE(found.empty()) << "call math:: (util/portable_math.h) in place of:\n" << report;
}

}  // namespace
}  // namespace game
