#pragma once

// Argument checks that open the physics setters. A NaN or an infinity handed
// to the solver spreads to every body it touches within a step, and a mass of
// 0 makes a body that nothing can push; refused at the setter, with the
// object's name in the warning, the bad value is found where it was made.

#include "util/vector.h"

#include <cmath>
#include <span>
#include <string_view>

namespace game {

class Component;

namespace detail {

/// Logs "<setter> on <object>: <what> must be <rule>, got <value>; left unchanged".
void WarnRefused(const Component* c, std::string_view setter, std::string_view what, std::string_view rule,
                 std::string_view value);
void WarnRefused(const Component* c, std::string_view setter, std::string_view what, std::string_view rule,
                 float value);
void WarnRefused(const Component* c, std::string_view setter, std::string_view what, std::string_view rule,
                 Vector2 value);

inline bool IsFinite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

/// Whether V is finite; warns when not. C may be null for settings of the world.
inline bool CheckFinite(const Component* c, std::string_view setter, std::string_view what, float v) {
  if (std::isfinite(v)) return true;
  WarnRefused(c, setter, what, "finite", v);
  return false;
}

inline bool CheckFinite(const Component* c, std::string_view setter, std::string_view what, Vector2 v) {
  if (IsFinite(v)) return true;
  WarnRefused(c, setter, what, "finite", v);
  return false;
}

/// Whether every point is finite; the warning names the first that is not.
inline bool CheckFinite(const Component* c, std::string_view setter, std::string_view what,
                        std::span<const Vector2> points) {
  for (const Vector2 p : points) {
    if (!IsFinite(p)) {
      WarnRefused(c, setter, what, "finite", p);
      return false;
    }
  }
  return true;
}

/// Whether V is finite and above 0.
inline bool CheckAboveZero(const Component* c, std::string_view setter, std::string_view what, float v) {
  if (std::isfinite(v) && v > 0.0f) return true;
  WarnRefused(c, setter, what, "finite and above 0", v);
  return false;
}

}  // namespace detail
}  // namespace game
