#pragma once

#include "util/vector.h"

#include <span>
#include <vector>

namespace game::polygon {

/// Convex polygons stored one after another, each counter-clockwise.
struct ConvexPieces {
  std::vector<Vector2> points;
  /// Index in points where each piece starts; a piece ends where the next starts.
  std::vector<int> starts;

  void Clear() {
    points.clear();
    starts.clear();
  }
  int size() const { return static_cast<int>(starts.size()); }
  std::span<const Vector2> Piece(int index) const;
  /// Keeps the first COUNT pieces.
  void Truncate(int count);
};

/// Twice the signed area; positive for counter-clockwise points.
float TwiceSignedArea(std::span<const Vector2> points);
bool IsConvex(std::span<const Vector2> points);
/// No two edges cross or touch except neighbours at their shared point.
bool IsSimple(std::span<const Vector2> points);

/// Splits a simple polygon (either winding, no holes) into convex pieces of at
/// most MAX_VERTICES points each (ear clipping, then merging neighbours while
/// the union stays convex), appended to OUT. False, with OUT unchanged, when
/// the polygon is not simple enough to be cut.
bool DecomposeConvex(std::span<const Vector2> polygon, int maxVertices, ConvexPieces& out);

/// Douglas-Peucker simplification of an open polyline: both end points stay,
/// every dropped point is within TOLERANCE of the result. Replaces OUT.
void SimplifyPolyline(std::span<const Vector2> points, float tolerance, std::vector<Vector2>& out);
/// The same for a closed loop (the first point is not repeated at the end).
void SimplifyLoop(std::span<const Vector2> points, float tolerance, std::vector<Vector2>& out);

}  // namespace game::polygon
