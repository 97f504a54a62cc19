/*
 * Keeps a circle's radius non-negative and emits it as one circle.
 */
#include "platform/physics/circle_collider2d.h"

#include "platform/physics/detail/setter_checks.h"

#include <cmath>

namespace game {

void CircleCollider2D::SetRadius(float radius) {
  if (!detail::CheckFinite(this, "CircleCollider2D.SetRadius", "the radius", radius)) return;
  radius_ = std::fabs(radius);
  RebuildShapes();
}

// Centred on the local origin; the offset is not added here.
void CircleCollider2D::BuildShapes(int /*part*/, ColliderShapeSink& sink) const { sink.AddCircle({}, radius_); }

}  // namespace game
