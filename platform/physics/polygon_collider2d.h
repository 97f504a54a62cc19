#pragma once

#include "platform/physics/collider2d.h"

#include <vector>

namespace game {

/// A set of simple polygons (paths), each in either winding, convex or not:
/// each path is split into convex shapes of at most 8 points.
class PolygonCollider2D final : public Collider2D {
 public:
  GAME_COMPONENT_INLINE(PolygonCollider2D)

  int pathCount() const { return static_cast<int>(paths_.size()); }
  const std::vector<Vector2>& GetPath(int index) const { return paths_[static_cast<std::size_t>(index)]; }
  /// Sets path INDEX, growing the set when INDEX is past its end.
  void SetPath(int index, std::vector<Vector2> points);
  void SetPathCount(int count);
  /// A single path: the regular polygon of SIDES points around the offset, as a quick default.
  void CreatePrimitive(int sides, Vector2 scale = {1.0f, 1.0f});

 protected:
  void BuildShapes(int part, ColliderShapeSink& sink) const override;

 private:
  std::vector<std::vector<Vector2>> paths_;
};

}  // namespace game
