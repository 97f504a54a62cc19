/*
 * Keeps a box's size non-negative and hands its four corners to the sink as one polygon.
 */
#include "platform/physics/box_collider2d.h"

#include "platform/physics/detail/setter_checks.h"

#include <cmath>

namespace game {

void BoxCollider2D::SetSize(Vector2 size) {
  if (!detail::CheckFinite(this, "BoxCollider2D.SetSize", "the size", size)) return;
  size_ = {std::fabs(size.x), std::fabs(size.y)};
  RebuildShapes();
}

void BoxCollider2D::BuildShapes(int /*part*/, ColliderShapeSink& sink) const {
  const float hx = size_.x * 0.5f;
  const float hy = size_.y * 0.5f;
  // Counter-clockwise from the lower left: size (2, 1) gives (-1, -0.5), (1, -0.5), (1, 0.5), (-1,
  // 0.5).
  const Vector2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
  sink.AddPolygon(corners);
}

}  // namespace game
