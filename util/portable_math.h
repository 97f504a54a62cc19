#pragma once

// The elementary functions play depends on, computed the same bit for bit on every IEEE 754 platform.
//
// The C libraries of the platforms the game ships on (glibc, musl in the browser, Bionic, Apple's) each
// round sin, cos, atan2, exp and pow their own way in the last bit, and one bit is enough for a physics run to
// part ways after a few hundred steps, so a plan proven on one machine could lose on another. These functions
// use only + - * / and sqrt in IEEE double, which every platform rounds the same way, with range reductions and
// polynomials of our own (see portable_math.cpp); the float forms evaluate in double and round once, so they are
// almost always the correctly rounded float.
//
// The simulation calls these and never the C library's (tests/layering_test.cpp refuses a direct call); the
// physics library's own calls are bound to them through the C symbols that portable_math.cpp defines.
// Compile everything with -ffp-contract=off: a fused multiply-add rounds once where these expect two roundings.

namespace game::math {

/// Sine of an angle in radians; exact argument reduction over the whole double range.
double Sin(double x);
float Sin(float x);
/// Cosine of an angle in radians.
double Cos(double x);
float Cos(float x);
/// Sine and cosine of one angle, sharing the reduction; the same bits as Sin and Cos.
void SinCos(double x, double& sine, double& cosine);
void SinCos(float x, float& sine, float& cosine);
/// Tangent of an angle in radians.
double Tan(double x);
float Tan(float x);
/// Arc tangent, in [-pi/2, pi/2].
double Atan(double x);
float Atan(float x);
/// Angle of the point (x, y), in [-pi, pi], with the C library's signed zeros and infinities.
double Atan2(double y, double x);
float Atan2(float y, float x);
/// Arc sine, in [-pi/2, pi/2]; NaN outside [-1, 1].
double Asin(double x);
float Asin(float x);
/// Arc cosine, in [0, pi]; NaN outside [-1, 1].
double Acos(double x);
float Acos(float x);
/// e to the power x.
double Exp(double x);
float Exp(float x);
/// Natural logarithm; -inf at 0, NaN below it.
double Log(double x);
float Log(float x);
/// x to the power y, with the C library's special cases (negative bases only with whole exponents).
float Pow(float x, float y);
/// Length of (x, y) without the overflow of squaring in float.
float Hypot(float x, float y);

}  // namespace game::math
