#pragma once

#include "util/vector.h"

#include <cmath>

namespace game {

/// A 2D affine map, p -> origin + ex * p.x + ey * p.y: the columns of a 2 x 2
/// matrix and a translation. Used where a frame (a collider's local space, a
/// sprite's texel lattice) is placed in another with scale and shear.
struct Affine2 {
  Vector2 ex{1.0f, 0.0f};
  Vector2 ey{0.0f, 1.0f};
  Vector2 origin;

  Vector2 Apply(Vector2 p) const { return origin + ex * p.x + ey * p.y; }
  /// Signed area factor: negative when the map mirrors.
  float Determinant() const { return ex.x * ey.y - ex.y * ey.x; }
  /// False for a map that collapses the plane onto a line or a point.
  bool Invertible() const { return std::fabs(Determinant()) > 1e-12f; }
  /// The point that maps to W; only meaningful when Invertible().
  Vector2 Invert(Vector2 w) const {
    const float det = Determinant();
    const Vector2 d = w - origin;
    return {(d.x * ey.y - d.y * ey.x) / det, (ex.x * d.y - ex.y * d.x) / det};
  }
};

}  // namespace game
