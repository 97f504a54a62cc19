#pragma once

#include "platform/scene/component.h"
#include "util/color.h"
#include "util/vector.h"

namespace game {

/// A perspective camera looking along its forward axis (+Z unrotated) at the
/// game plane Z = 0. It sits at negative Z, so a larger Z brings it closer
/// and zooms in; a rotation about Z tilts the view. Screen points are
/// reference-screen pixels (origin bottom-left, Y up); the aspect is the
/// reference screen's.
class Camera : public Component {
 public:
  GAME_COMPONENT_INLINE(Camera)

  /// The first active and enabled camera tagged "MainCamera", else the first
  /// active and enabled camera; null when the loaded scenes hold none.
  static Camera* main();

  /// Vertical field of view in degrees.
  float fieldOfView = 60.0f;
  /// Points nearer than this along the view are not drawn (world units).
  float nearClipPlane = 0.3f;
  /// What the frame is cleared to before the world is drawn.
  Color backgroundColor = Color::FromBytes(120, 190, 240);

  /// Screen pixels (x, y) and, in z, the depth along the view in world units.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  /// The world point at screen (x, y) and at depth z along the view; the exact
  /// inverse of WorldToScreenPoint.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  /// The point of the plane Z = 0 seen at SCREEN; the camera's own position
  /// when its view runs parallel to that plane.
  Vector3 ScreenToWorldPointOnPlane(Vector2 screen) const;
  /// Half the visible height in world units at DEPTH along the view: depth × tan(fov / 2).
  float VisibleHalfHeight(float depth) const;
  /// Width over height of the reference screen.
  float aspect() const;
};

}  // namespace game
