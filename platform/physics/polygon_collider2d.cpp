/*
 * Holds outlines as lists of points and turns them into the convex polygons that collide. Each
 * change to the paths ends in RebuildShapes, and BuildShapes then reads the stored paths and hands
 * the pieces to the sink.
 */
#include "platform/physics/polygon_collider2d.h"

#include "platform/geometry/polygon_decomposition.h"
#include "platform/physics/detail/setter_checks.h"
#include "util/portable_math.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {

using detail::CheckFinite;

void PolygonCollider2D::SetPath(int index, std::vector<Vector2> points) {
  if (index < 0) return;
  if (!CheckFinite(this, "PolygonCollider2D.SetPath", "every point", points)) return;
  // Growing leaves the paths in between empty, and BuildShapes skips them: with one path stored,
  // SetPath(3, ...) leaves paths 1 and 2 without points.
  if (index >= pathCount()) paths_.resize(static_cast<std::size_t>(index) + 1);
  paths_[static_cast<std::size_t>(index)] = std::move(points);
  RebuildShapes();
}

void PolygonCollider2D::SetPathCount(int count) {
  paths_.resize(static_cast<std::size_t>(std::max(0, count)));
  RebuildShapes();
}

void PolygonCollider2D::CreatePrimitive(int sides, Vector2 scale) {
  if (!CheckFinite(this, "PolygonCollider2D.CreatePrimitive", "the scale", scale)) return;
  sides = std::max(3, sides);
  std::vector<Vector2> points;
  for (int i = 0; i < sides; ++i) {
    // Points run counter-clockwise from +X at half the scale, so 4 sides at scale (1, 1) start
    // (0.5, 0), (0, 0.5).
    const float a = 2.0f * 3.14159265358979f * static_cast<float>(i) / static_cast<float>(sides);
    points.push_back({math::Cos(a) * 0.5f * scale.x, math::Sin(a) * 0.5f * scale.y});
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
    // A path that can't be split adds nothing, but the remaining paths still get their shapes.
    if (!polygon::DecomposeConvex(path, 8, pieces)) continue;
    for (int i = 0; i < pieces.size(); ++i) sink.AddPolygon(pieces.Piece(i));
  }
}

}  // namespace game
