#include "util/portable_math.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

// How the constants were made: every coefficient is a Taylor coefficient (1/n!, 1/n, 2/(2k+1)) computed as an
// exact fraction and rounded once to the nearest double; pi comes from Machin's formula and ln 2 from
// 2 atanh(1/3), both summed in 1400-bit integer fixed point, and the splits below are their leading bits
// truncated. The intervals are narrow enough that the first omitted Taylor term is under 2^-60 of the result.
//
// Everything here is + - * / and sqrt on doubles, so that every IEEE 754 platform rounds each step alike;
// nothing reads a table of a library or calls into the C library's maths.

namespace game::math {
namespace {

using Bits = std::uint64_t;

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();

// pi/2 in three parts of 33, 33 and 53 bits: n * PIO2_1 and n * PIO2_2 are exact for |n| < 2^20.
constexpr double PIO2_1 = 0x1.921fb54400000p+0;
constexpr double PIO2_2 = 0x1.0b4611a600000p-34;
constexpr double PIO2_3 = 0x1.3198a2e037073p-69;
constexpr double TWO_OVER_PI = 0x1.45f306dc9c883p-1;
constexpr double PIO2_HI = 0x1.921fb54442d18p+0;
constexpr double PIO2_LO = 0x1.1a62633145c07p-54;
constexpr double PI_HI = 0x1.921fb54442d18p+1;
constexpr double PI_LO = 0x1.1a62633145c07p-53;
constexpr double PIO4_HI = 0x1.921fb54442d18p-1;
constexpr double PIO4_LO = 0x1.1a62633145c07p-55;
// Below this, Cody and Waite's reduction by the three parts above is exact enough; above it, the bits of 2/pi.
constexpr double MEDIUM_LIMIT = 0x1p20;
// Adding and subtracting 1.5 * 2^52 rounds a double under 2^51 to the nearest integer.
constexpr double ROUNDER = 0x1.8p52;

// 2/pi after the binary point, 32 bits a word: 1408 bits, enough for any double's exponent.
constexpr std::array<std::uint32_t, 44> TWO_OVER_PI_BITS = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561, 0xB7246E3A,
    0x424DD2E0, 0x06492EEA, 0x09D1921C, 0xFE1DEB1C, 0xB129A73E, 0xE88235F5, 0x2EBB4484, 0xE99C7026, 0xB45F7E41,
    0x3991D639, 0x835339F4, 0x9C845F8B, 0xBDF9283B, 0x1FF897FF, 0xDE05980F, 0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF,
    0x27CB09B7, 0x4F463F66, 0x9E5FEA2D, 0x7527BAC7, 0xEBE5F17B, 0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1, 0x1F8D5D08,
    0x56033046, 0xFC7B6BAB, 0xF0CFBC20, 0x9AF4361D, 0xA9E39161, 0x5EE61B08, 0x6599855F, 0x14A06840};

// sin x = x + x^3 (S1 + x^2 S2 + ...), Taylor to x^17, on |x| <= pi/4.
constexpr double S1 = -0x1.5555555555555p-3;
constexpr double S2 = 0x1.1111111111111p-7;
constexpr double S3 = -0x1.a01a01a01a01ap-13;
constexpr double S4 = 0x1.71de3a556c734p-19;
constexpr double S5 = -0x1.ae64567f544e4p-26;
constexpr double S6 = 0x1.6124613a86d09p-33;
constexpr double S7 = -0x1.ae7f3e733b81fp-41;
constexpr double S8 = 0x1.952c77030ad4ap-49;
// cos x = 1 - x^2/2 + x^4 (C1 + x^2 C2 + ...), Taylor to x^16.
constexpr double C1 = 0x1.5555555555555p-5;
constexpr double C2 = -0x1.6c16c16c16c17p-10;
constexpr double C3 = 0x1.a01a01a01a01ap-16;
constexpr double C4 = -0x1.27e4fb7789f5cp-22;
constexpr double C5 = 0x1.1eed8eff8d898p-29;
constexpr double C6 = -0x1.93974a8c07c9dp-37;
constexpr double C7 = 0x1.ae7f3e733b81fp-45;
// atan t = t + t^3 (A[0] + t^2 A[1] + ...), Taylor to t^25, on |t| <= tan(pi/16).
constexpr std::array<double, 12> ATAN_TAYLOR = {-0x1.5555555555555p-2, 0x1.999999999999ap-3,  -0x1.2492492492492p-3,
                                                0x1.c71c71c71c71cp-4,  -0x1.745d1745d1746p-4, 0x1.3b13b13b13b14p-4,
                                                -0x1.1111111111111p-4, 0x1.e1e1e1e1e1e1ep-5,  -0x1.af286bca1af28p-5,
                                                0x1.8618618618618p-5,  -0x1.642c8590b2164p-5, 0x1.47ae147ae147bp-5};
// The arc tangent's breakpoints: tan(pi/16) and tan(3pi/16) bound the three pieces, the middle one reduced about
// sqrt(2) - 1 (tan(pi/8) rounded), whose exact arc tangent is ATAN_MID_HI + ATAN_MID_LO.
constexpr double TAN_PI_16 = 0x1.975f5e0553158p-3;
constexpr double TAN_3PI_16 = 0x1.561b82ab7f990p-1;
constexpr double ATAN_MID_C = 0x1.a827999fcef32p-2;
constexpr double ATAN_MID_HI = 0x1.921fb54442d18p-2;
constexpr double ATAN_MID_LO = 0x1.c398861b78b55p-59;
// ln 2 as a 32-bit head (k * LN2_HI exact for |k| < 2^21) and its tail.
constexpr double LN2_HI = 0x1.62e42fee00000p-1;
constexpr double LN2_LO = 0x1.a39ef35793c76p-33;
constexpr double INV_LN2 = 0x1.71547652b82fep+0;
// e^r = 1 + r + r^2 (E[0] + r E[1] + ...), Taylor to r^13, on |r| <= ln(2)/2.
constexpr std::array<double, 12> EXP_TAYLOR = {0x1.0000000000000p-1,  0x1.5555555555555p-3,  0x1.5555555555555p-5,
                                               0x1.1111111111111p-7,  0x1.6c16c16c16c17p-10, 0x1.a01a01a01a01ap-13,
                                               0x1.a01a01a01a01ap-16, 0x1.71de3a556c734p-19, 0x1.27e4fb7789f5cp-22,
                                               0x1.ae64567f544e4p-26, 0x1.1eed8eff8d898p-29, 0x1.6124613a86d09p-33};
constexpr double EXP_OVERFLOW = 0x1.62e42fefa39efp+9;    // ln(DBL_MAX), below which e^x is finite
constexpr double EXP_UNDERFLOW = -0x1.74910d52d3052p+9;  // ln(2^-1075), below which e^x rounds to 0
// ln(1+f) = f - s (f - R) with s = f/(2+f) and R = sum 2 s^2k / (2k+1): L[k-1] = 2/(2k+1), k = 1..12.
constexpr std::array<double, 12> LOG_SERIES = {0x1.5555555555555p-1, 0x1.999999999999ap-2, 0x1.2492492492492p-2,
                                               0x1.c71c71c71c71cp-3, 0x1.745d1745d1746p-3, 0x1.3b13b13b13b14p-3,
                                               0x1.1111111111111p-3, 0x1.e1e1e1e1e1e1ep-4, 0x1.af286bca1af28p-4,
                                               0x1.8618618618618p-4, 0x1.642c8590b2164p-4, 0x1.47ae147ae147bp-4};
constexpr double SQRT2 = 0x1.6a09e667f3bcdp+0;

// The bits of a value as another type of their size: std::bit_cast, which the browser build's older
// standard library lacks.
template <class To, class From>
To BitCast(const From& from) {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

double Abs(double x) { return BitCast<double>(BitCast<Bits>(x) & ~(Bits{1} << 63)); }
bool SignBit(double x) { return (BitCast<Bits>(x) >> 63) != 0; }
double CopySign(double magnitude, double sign) {
  return BitCast<double>((BitCast<Bits>(magnitude) & ~(Bits{1} << 63)) | (BitCast<Bits>(sign) & (Bits{1} << 63)));
}
bool IsNaN(double x) { return x != x; }
bool IsFinite(double x) { return Abs(x) <= std::numeric_limits<double>::max(); }
// 2^k for -1022 <= k <= 1023.
double TwoTo(int k) { return BitCast<double>(static_cast<Bits>(k + 1023) << 52); }

// A square root is correctly rounded by IEEE 754; the builtin compiles to the instruction on every target.
double Sqrt(double x) { return __builtin_sqrt(x); }

// A reduced angle: x = quadrant * pi/2 + (hi + lo), |hi + lo| <= pi/4 (a hair more at the medium range's edges).
struct Reduced {
  double hi;
  double lo;
  int quadrant;
};

// a * b as a head and its exact tail, by Dekker's splitting (no fused multiply-add needed).
void TwoProduct(double a, double b, double& product, double& error) {
  constexpr double SPLITTER = 0x1p27 + 1.0;
  product = a * b;
  const double ca = SPLITTER * a;
  const double ah = ca - (ca - a);
  const double al = a - ah;
  const double cb = SPLITTER * b;
  const double bh = cb - (cb - b);
  const double bl = b - bh;
  error = (((ah * bh - product) + ah * bl) + al * bh) + al * bl;
}

// Bits [pos, pos + count) of a little-endian number of 32-bit limbs, count <= 64.
template <std::size_t N>
Bits BitsAt(const std::array<std::uint32_t, N>& limbs, int pos, int count) {
  Bits out = 0;
  for (int i = count - 1; i >= 0; --i) {
    const int bit = pos + i;
    const Bits b = (bit >= 0 && bit < static_cast<int>(32 * N)) ? (limbs[bit / 32] >> (bit % 32)) & 1u : 0u;
    out = (out << 1) | b;
  }
  return out;
}

// Reduction of a huge argument with the bits of 2/pi (Payne and Hanek's method), in integers.
Reduced ReduceHuge(double x) {
  const Bits bits = BitCast<Bits>(x);
  const int exponent = static_cast<int>((bits >> 52) & 0x7ff) - 1075;  // |x| = m * 2^exponent
  const Bits m = (bits & ((Bits{1} << 52) - 1)) | (Bits{1} << 52);
  // Words before `first` only add multiples of 4 to x * 2/pi, which leave the quadrant and the angle alone.
  const int first = exponent >= 2 ? (exponent - 2) / 32 : 0;
  constexpr int WORDS = 7;
  std::array<std::uint32_t, WORDS> window{};
  for (int j = 0; j < WORDS; ++j) {
    const int index = first + WORDS - 1 - j;
    window[j] = index < static_cast<int>(TWO_OVER_PI_BITS.size()) ? TWO_OVER_PI_BITS[index] : 0u;
  }
  // product = m * window; x * 2/pi = product * 2^-shift (mod 4).
  std::array<std::uint32_t, WORDS + 2> product{};
  const std::array<Bits, 2> mLimbs = {m & 0xffffffffu, m >> 32};
  for (int i = 0; i < 2; ++i) {
    Bits carry = 0;
    for (int j = 0; j < WORDS; ++j) {
      const Bits t = mLimbs[i] * window[j] + product[i + j] + carry;
      product[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    product[i + WORDS] = static_cast<std::uint32_t>(carry);
  }
  const int shift = 32 * (first + WORDS) - exponent;
  int quadrant = static_cast<int>(BitsAt(product, shift, 2));
  Bits high = BitsAt(product, shift - 64, 64);
  Bits low = BitsAt(product, shift - 128, 64);
  // Fraction f = (high:low) / 2^128 in [0, 1); take it into [-1/2, 1/2).
  bool negative = false;
  if ((high >> 63) != 0) {
    ++quadrant;
    negative = true;
    // 1 - f as a 128-bit magnitude.
    high = ~high;
    low = ~low + 1;
    if (low == 0) ++high;
  }
  // The magnitude as a double head and tail: normalise so the top bit is bit 127, then take 53 + 53 bits.
  int scale = -128;
  while ((high >> 63) == 0 && scale > -400) {
    high = (high << 1) | (low >> 63);
    low <<= 1;
    --scale;
  }
  const double head = static_cast<double>(high >> 11) * TwoTo(scale + 64 + 11);
  const Bits rest = ((high & 0x7ff) << 42) | (low >> 22);
  const double tail = static_cast<double>(rest) * TwoTo(scale + 22);
  // Times pi/2, as a head and tail again.
  double p = 0.0;
  double e = 0.0;
  TwoProduct(head, PIO2_HI, p, e);
  e += head * PIO2_LO + tail * PIO2_HI;
  double hi = p + e;
  double lo = e - (hi - p);
  if (negative) {
    hi = -hi;
    lo = -lo;
  }
  if (SignBit(x)) return {-hi, -lo, -quadrant & 3};
  return {hi, lo, quadrant & 3};
}

Reduced Reduce(double x) {
  if (Abs(x) <= PIO4_HI) return {x, 0.0, 0};
  if (Abs(x) >= MEDIUM_LIMIT) return ReduceHuge(x);
  // Cody and Waite: x - n pi/2 with pi/2 in three parts, the first two products exact.
  const double n = (x * TWO_OVER_PI + ROUNDER) - ROUNDER;
  const double a = x - n * PIO2_1;
  const double b = -(n * PIO2_2);
  const double y = a + b;
  const double bv = y - a;
  const double err = (a - (y - bv)) + (b - bv);
  const double t = err - n * PIO2_3;
  const double hi = y + t;
  const double lo = t - (hi - y);
  return {hi, lo, static_cast<int>(static_cast<std::int64_t>(n) & 3)};
}

// sin(hi + lo) for |hi + lo| <= pi/4.
double SinKernel(double hi, double lo) {
  const double z = hi * hi;
  const double p = S2 + z * (S3 + z * (S4 + z * (S5 + z * (S6 + z * (S7 + z * S8)))));
  const double r = z * hi * (S1 + z * p);
  return hi + (r + lo * (1.0 - 0.5 * z));
}

// cos(hi + lo) for |hi + lo| <= pi/4; 1 - x^2/2 is taken with its rounding error kept.
double CosKernel(double hi, double lo) {
  const double z = hi * hi;
  const double q = z * z * (C1 + z * (C2 + z * (C3 + z * (C4 + z * (C5 + z * (C6 + z * C7))))));
  const double h = 0.5 * z;
  const double w = 1.0 - h;
  return w + (((1.0 - w) - h) + (q - hi * lo));
}

// atan(t) for |t| <= tan(pi/16).
double AtanSeries(double t) {
  const double z = t * t;
  double p = ATAN_TAYLOR.back();
  for (std::size_t i = ATAN_TAYLOR.size() - 1; i-- > 0;) p = ATAN_TAYLOR[i] + z * p;
  return t + t * z * p;
}

// atan(z) for 0 <= z <= 1, as a head and a tail.
void AtanUnit(double z, double& hi, double& lo) {
  if (z <= TAN_PI_16) {
    hi = AtanSeries(z);
    lo = 0.0;
  } else if (z <= TAN_3PI_16) {
    hi = ATAN_MID_HI;
    lo = ATAN_MID_LO + AtanSeries((z - ATAN_MID_C) / (1.0 + z * ATAN_MID_C));
  } else {
    hi = PIO4_HI;
    lo = PIO4_LO + AtanSeries((z - 1.0) / (z + 1.0));
  }
}

// The angle of (b, a) for a, b >= 0 finite and not both zero, in [0, pi/2], as a head and tail.
void AtanQuadrant(double a, double b, double& hi, double& lo) {
  if (a <= b) {
    AtanUnit(a / b, hi, lo);
  } else {
    double h = 0.0;
    double l = 0.0;
    AtanUnit(b / a, h, l);
    hi = PIO2_HI - h;
    lo = (PIO2_HI - hi - h) + (PIO2_LO - l);
  }
}

}  // namespace

double Sin(double x) {
  if (!IsFinite(x)) return x - x;
  if (Abs(x) < 0x1p-26) return x;
  const Reduced r = Reduce(x);
  switch (r.quadrant) {
    case 0:
      return SinKernel(r.hi, r.lo);
    case 1:
      return CosKernel(r.hi, r.lo);
    case 2:
      return -SinKernel(r.hi, r.lo);
    default:
      return -CosKernel(r.hi, r.lo);
  }
}

double Cos(double x) {
  if (!IsFinite(x)) return x - x;
  if (Abs(x) < 0x1p-27) return 1.0;
  const Reduced r = Reduce(x);
  switch (r.quadrant) {
    case 0:
      return CosKernel(r.hi, r.lo);
    case 1:
      return -SinKernel(r.hi, r.lo);
    case 2:
      return -CosKernel(r.hi, r.lo);
    default:
      return SinKernel(r.hi, r.lo);
  }
}

void SinCos(double x, double& sine, double& cosine) {
  if (!IsFinite(x)) {
    sine = cosine = x - x;
    return;
  }
  if (Abs(x) < 0x1p-27) {
    sine = x;
    cosine = 1.0;
    return;
  }
  const Reduced r = Reduce(x);
  const double s = SinKernel(r.hi, r.lo);
  const double c = CosKernel(r.hi, r.lo);
  switch (r.quadrant) {
    case 0:
      sine = s, cosine = c;
      break;
    case 1:
      sine = c, cosine = -s;
      break;
    case 2:
      sine = -s, cosine = -c;
      break;
    default:
      sine = -c, cosine = s;
      break;
  }
}

double Tan(double x) {
  if (!IsFinite(x)) return x - x;
  if (Abs(x) < 0x1p-27) return x;
  const Reduced r = Reduce(x);
  const double s = SinKernel(r.hi, r.lo);
  const double c = CosKernel(r.hi, r.lo);
  return (r.quadrant & 1) == 0 ? s / c : -c / s;
}

double Atan(double x) {
  if (IsNaN(x)) return x;
  if (Abs(x) < 0x1p-27) return x;
  double hi = 0.0;
  double lo = 0.0;
  AtanQuadrant(Abs(x), 1.0, hi, lo);
  return CopySign(hi + lo, x);
}

double Atan2(double y, double x) {
  if (IsNaN(x) || IsNaN(y)) return x + y;
  if (y == 0.0) {
    // The sign of zero y is kept; a zero or negative x behind it turns it to +-pi.
    if (SignBit(x)) return CopySign(PI_HI, y);
    return y;
  }
  if (x == 0.0) return CopySign(PIO2_HI, y);
  const bool xInf = !IsFinite(x);
  const bool yInf = !IsFinite(y);
  if (xInf || yInf) {
    if (xInf && yInf) return CopySign(SignBit(x) ? 3.0 * PIO4_HI : PIO4_HI, y);
    if (yInf) return CopySign(PIO2_HI, y);
    return CopySign(SignBit(x) ? PI_HI : 0.0, y);
  }
  double hi = 0.0;
  double lo = 0.0;
  AtanQuadrant(Abs(y), Abs(x), hi, lo);
  if (SignBit(x)) {
    const double h = PI_HI - hi;
    lo = ((PI_HI - h) - hi) + (PI_LO - lo);
    hi = h;
  }
  return CopySign(hi + lo, y);
}

double Asin(double x) {
  if (IsNaN(x)) return x;
  if (Abs(x) > 1.0) return NAN_VALUE;
  if (Abs(x) < 0x1p-27) return x;
  return Atan2(x, Sqrt((1.0 - x) * (1.0 + x)));
}

double Acos(double x) {
  if (IsNaN(x)) return x;
  if (Abs(x) > 1.0) return NAN_VALUE;
  return Atan2(Sqrt((1.0 - x) * (1.0 + x)), x);
}

double Exp(double x) {
  if (IsNaN(x)) return x;
  if (x > EXP_OVERFLOW) return INF;
  if (x < EXP_UNDERFLOW) return 0.0;
  if (Abs(x) < 0x1p-54) return 1.0 + x;
  // x = k ln2 + r, |r| <= ln(2)/2; the head's subtraction is exact.
  const double k = (x * INV_LN2 + ROUNDER) - ROUNDER;
  const double hi = x - k * LN2_HI;
  const double lo = k * LN2_LO;
  const double r = hi - lo;
  double p = EXP_TAYLOR.back();
  for (std::size_t i = EXP_TAYLOR.size() - 1; i-- > 0;) p = EXP_TAYLOR[i] + r * p;
  const double er = 1.0 + (r + r * r * p);
  const int n = static_cast<int>(k);
  // 2^n in two steps where it leaves the normal range, so that neither factor overflows nor flushes to zero.
  if (n > 1023) return er * TwoTo(1023) * TwoTo(n - 1023);
  if (n < -1022) return er * TwoTo(n + 1000) * TwoTo(-1000);
  return er * TwoTo(n);
}

double Log(double x) {
  if (IsNaN(x)) return x;
  if (x < 0.0) return NAN_VALUE;
  if (x == 0.0) return -INF;
  if (!IsFinite(x)) return x;
  Bits bits = BitCast<Bits>(x);
  int exponent = 0;
  if ((bits >> 52) == 0) {
    // Subnormal: scale into the normal range first.
    bits = BitCast<Bits>(x * 0x1p54);
    exponent -= 54;
  }
  exponent += static_cast<int>(bits >> 52) - 1023;
  double m = BitCast<double>((bits & ((Bits{1} << 52) - 1)) | (Bits{1023} << 52));
  if (m > SQRT2) {
    m *= 0.5;
    ++exponent;
  }
  const double f = m - 1.0;
  const double s = f / (2.0 + f);
  const double z = s * s;
  double p = LOG_SERIES.back();
  for (std::size_t i = LOG_SERIES.size() - 1; i-- > 0;) p = LOG_SERIES[i] + z * p;
  const double r = z * p;
  const double e = static_cast<double>(exponent);
  return (e * LN2_HI + f) - (s * (f - r) - e * LN2_LO);
}

float Sin(float x) { return static_cast<float>(Sin(static_cast<double>(x))); }
float Cos(float x) { return static_cast<float>(Cos(static_cast<double>(x))); }
void SinCos(float x, float& sine, float& cosine) {
  double s = 0.0;
  double c = 0.0;
  SinCos(static_cast<double>(x), s, c);
  sine = static_cast<float>(s);
  cosine = static_cast<float>(c);
}
float Tan(float x) { return static_cast<float>(Tan(static_cast<double>(x))); }
float Atan(float x) { return static_cast<float>(Atan(static_cast<double>(x))); }
float Atan2(float y, float x) { return static_cast<float>(Atan2(static_cast<double>(y), static_cast<double>(x))); }
float Asin(float x) { return static_cast<float>(Asin(static_cast<double>(x))); }
float Acos(float x) { return static_cast<float>(Acos(static_cast<double>(x))); }
float Exp(float x) { return static_cast<float>(Exp(static_cast<double>(x))); }
float Log(float x) { return static_cast<float>(Log(static_cast<double>(x))); }

float Pow(float x, float y) {
  const double dx = x;
  const double dy = y;
  if (dy == 0.0 || dx == 1.0) return 1.0f;
  if (IsNaN(dx) || IsNaN(dy)) return static_cast<float>(dx + dy);
  // Whether y is a whole number, and an odd one (every float of 2^24 and more is even).
  const double ay = Abs(dy);
  const bool whole = ay >= 0x1p52 || ((ay + ROUNDER) - ROUNDER) == ay;
  const bool odd = whole && ay < 0x1p24 && (static_cast<std::int64_t>(ay) & 1) != 0;
  if (!IsFinite(dy)) {
    const double ax = Abs(dx);
    if (ax == 1.0) return 1.0f;
    return static_cast<float>((ax > 1.0) == (dy > 0.0) ? INF : 0.0);
  }
  if (dx == 0.0 || !IsFinite(dx)) {
    // 0^y and inf^y: a zero or an infinity whose sign survives only an odd whole y.
    const bool big = (dx == 0.0) == (dy < 0.0);
    const double magnitude = big ? INF : 0.0;
    return static_cast<float>(odd ? CopySign(magnitude, dx) : magnitude);
  }
  if (dx < 0.0 && !whole) return std::numeric_limits<float>::quiet_NaN();
  // |x|^y = e^(y ln|x|): in double the error stays far below a float's last bit.
  const double magnitude = Exp(dy * Log(Abs(dx)));
  return static_cast<float>(dx < 0.0 && odd ? -magnitude : magnitude);
}

float Hypot(float x, float y) {
  const double dx = x;
  const double dy = y;
  if (!IsFinite(dx) && !IsNaN(dx)) return std::numeric_limits<float>::infinity();
  if (!IsFinite(dy) && !IsNaN(dy)) return std::numeric_limits<float>::infinity();
  // Squares of floats are exact in double and cannot overflow it: one rounding in the sum, one in the root.
  return static_cast<float>(Sqrt(dx * dx + dy * dy));
}

}  // namespace game::math

// The C library's names for the float functions the physics library imports (sinf, cosf, sincosf, atan2f, expf),
// so that its calls, and the inline ones of its headers in our code, run the functions above. A program's own
// definitions come before every shared library's for the dynamic linker, and before the C library's archive for
// a static link (the browser build). Declared here without <math.h>, whose declarations differ by platform.
extern "C" {
float sinf(float x) noexcept;
float cosf(float x) noexcept;
void sincosf(float x, float* sine, float* cosine) noexcept;
float atan2f(float y, float x) noexcept;
float expf(float x) noexcept;

float sinf(float x) noexcept { return game::math::Sin(x); }
float cosf(float x) noexcept { return game::math::Cos(x); }
void sincosf(float x, float* sine, float* cosine) noexcept { game::math::SinCos(x, *sine, *cosine); }
float atan2f(float y, float x) noexcept { return game::math::Atan2(y, x); }
float expf(float x) noexcept { return game::math::Exp(x); }
}
