// Shapes of the simple colliders. They only describe shapes; the physics
// backend turns them into bodies' fixtures.
#include "platform/physics/box_collider2d.h"
#include "platform/physics/circle_collider2d.h"
#include "platform/physics/edge_collider2d.h"
#include "platform/physics/polygon_collider2d.h"
#include "platform/geometry/polygon_decomposition.h"
#include "util/quaternion.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {

void BoxCollider2D::SetSize(Vector2 size) {
  size_ = {std::fabs(size.x), std::fabs(size.y)};
  RebuildShapes();
}

void BoxCollider2D::BuildShapes(int /*part*/, ColliderShapeSink& sink) const {
  const float hx = size_.x * 0.5f;
  const float hy = size_.y * 0.5f;
  const Vector2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
  sink.AddPolygon(corners);
}

void CircleCollider2D::SetRadius(float radius) {
  radius_ = std::fabs(radius);
  RebuildShapes();
}

void CircleCollider2D::BuildShapes(int /*part*/, ColliderShapeSink& sink) const { sink.AddCircle({}, radius_); }

void PolygonCollider2D::SetPath(int index, std::vector<Vector2> points) {
  if (index < 0) return;
  if (index >= pathCount()) paths_.resize(static_cast<std::size_t>(index) + 1);
  paths_[static_cast<std::size_t>(index)] = std::move(points);
  RebuildShapes();
}

void PolygonCollider2D::SetPathCount(int count) {
  paths_.resize(static_cast<std::size_t>(std::max(0, count)));
  RebuildShapes();
}

void PolygonCollider2D::CreatePrimitive(int sides, Vector2 scale) {
  sides = std::max(3, sides);
  std::vector<Vector2> points;
  for (int i = 0; i < sides; ++i) {
    const float a = 2.0f * 3.14159265358979f * static_cast<float>(i) / static_cast<float>(sides);
    points.push_back({std::cos(a) * 0.5f * scale.x, std::sin(a) * 0.5f * scale.y});
  }
  paths_.assign(1, std::move(points));
  RebuildShapes();
}

void PolygonCollider2D::BuildShapes(int /*part*/, ColliderShapeSink& sink) const {
  polygon::ConvexPieces pieces;
  for (const auto& path : paths_) {
    if (path.size() < 3) continue;
    if (polygon::IsConvex(path)) {
      sink.AddPolygon(path);
      continue;
    }
    pieces.Clear();
    if (!polygon::DecomposeConvex(path, 8, pieces)) continue;
    for (int i = 0; i < pieces.size(); ++i) sink.AddPolygon(pieces.Piece(i));
  }
}

void EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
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
