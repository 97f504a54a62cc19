#pragma once

#include "platform/physics/collider2d.h"

namespace game {

/// A circle centred on the offset. Under a non-uniform scale the radius takes
/// the larger of the X and Y scales.
class CircleCollider2D final : public Collider2D {
 public:
  GAME_COMPONENT_INLINE(CircleCollider2D)
  CircleCollider2D() = default;
  explicit CircleCollider2D(float radius) : radius_(radius) {}

  float radius() const { return radius_; }
  void SetRadius(float radius);

 protected:
  void BuildShapes(int part, ColliderShapeSink& sink) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace game
