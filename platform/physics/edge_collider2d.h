#pragma once

#include "platform/physics/collider2d.h"

#include <vector>

namespace game {

/// A chain of segments. Open, it collides on both sides; closed (a loop) it
/// collides on the right of the point order, so a counter-clockwise loop
/// keeps bodies outside and a clockwise one keeps them inside.
class EdgeCollider2D final : public Collider2D {
 public:
  GAME_COMPONENT_INLINE(EdgeCollider2D)

  const std::vector<Vector2>& points() const { return points_; }
  void SetPoints(std::vector<Vector2> points);
  bool closed() const { return closed_; }
  void SetClosed(bool closed);

 protected:
  void BuildShapes(int part, ColliderShapeSink& sink) const override;

 private:
  std::vector<Vector2> points_{{-0.5f, 0.0f}, {0.5f, 0.0f}};
  bool closed_ = false;
};

}  // namespace game
