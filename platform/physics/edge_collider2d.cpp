#include "platform/physics/edge_collider2d.h"

#include "platform/physics/detail/setter_checks.h"

#include <vector>

namespace game {

void EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
  if (!detail::CheckFinite(this, "EdgeCollider2D.SetPoints", "every point", points)) return;
  points_ = std::move(points);
  RebuildShapes();
}

void EdgeCollider2D::SetClosed(bool closed) {
  closed_ = closed;
  RebuildShapes();
}

void EdgeCollider2D::BuildShapes(int /*part*/, ColliderShapeSink& sink) const {
  if (closed_) {
    sink.AddLoop(points_);
    return;
  }
  if (points_.size() < 2) return;
  if (points_.size() == 2) {
    sink.AddSegment(points_[0], points_[1]);
    return;
  }
  // Two one-sided chains, one each way, collide on both sides and keep the
  // smooth passage over inner vertices that separate segments would lose.
  const std::size_t n = points_.size();
  const Vector2 before = points_[0] * 2.0f - points_[1];
  const Vector2 after = points_[n - 1] * 2.0f - points_[n - 2];
  sink.AddChain(points_, before, after);
  std::vector<Vector2> reversed(points_.rbegin(), points_.rend());
  sink.AddChain(reversed, after, before);
}

}  // namespace game
