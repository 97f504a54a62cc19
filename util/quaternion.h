#pragma once

#include "util/portable_math.h"
#include "util/vector.h"

#include <cmath>

namespace game {

inline constexpr float DEG2RAD = 3.14159265358979323846f / 180.0f;
inline constexpr float RAD2DEG = 180.0f / 3.14159265358979323846f;

/// A rotation. Euler angles are in degrees and applied Z first, then X, then Y,
/// so a pure Z angle is the 2D rotation counter-clockwise in the X-Y plane.
struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  static Quaternion AngleAxis(float degrees, Vector3 axis) {
    const Vector3 n = axis.Normalized();
    const float half = degrees * DEG2RAD * 0.5f;
    const float s = math::Sin(half);
    return {n.x * s, n.y * s, n.z * s, math::Cos(half)};
  }

  static Quaternion Euler(Vector3 degrees) {
    return AngleAxis(degrees.y, {0, 1, 0}) * AngleAxis(degrees.x, {1, 0, 0}) * AngleAxis(degrees.z, {0, 0, 1});
  }
  static Quaternion Euler(float x, float y, float z) { return Euler(Vector3{x, y, z}); }

  /// Euler angles in degrees, each in [0, 360), with the order of Euler().
  Vector3 eulerAngles() const {
    // Rotation matrix entries of this quaternion, for R = Ry * Rx * Rz.
    const float m12 = 2.0f * (y * z - w * x);
    const float sx = std::fmax(-1.0f, std::fmin(1.0f, -m12));
    float ex, ey, ez;
    if (std::fabs(sx) < 0.9999f) {
      ex = math::Asin(sx);
      ey = math::Atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
      ez = math::Atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    } else {
      // Gimbal lock: fold Y into Z.
      ex = sx > 0 ? 1.5707963f : -1.5707963f;
      ey = 0.0f;
      ez = math::Atan2(-2.0f * (x * y - w * z), 1.0f - 2.0f * (y * y + z * z));
    }
    return {Wrap360(ex * RAD2DEG), Wrap360(ey * RAD2DEG), Wrap360(ez * RAD2DEG)};
  }

  constexpr Quaternion operator*(const Quaternion& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }

  constexpr Vector3 operator*(Vector3 v) const {
    // v' = v + 2w(u x v) + 2u x (u x v)
    const Vector3 u{x, y, z};
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }

  constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }

  static float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 359.9995f) d = 0.0f;
    return d;
  }
};

}  // namespace game
