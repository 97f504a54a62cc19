#pragma once

#include "platform/physics/collider2d.h"

namespace game {

/// A rectangle centred on the offset, in the object's local units.
class BoxCollider2D final : public Collider2D {
 public:
  GAME_COMPONENT_INLINE(BoxCollider2D)
  BoxCollider2D() = default;
  explicit BoxCollider2D(Vector2 size) : size_(size) {}

  Vector2 size() const { return size_; }
  void SetSize(Vector2 size);

 protected:
  void BuildShapes(int part, ColliderShapeSink& sink) const override;

 private:
  Vector2 size_{1.0f, 1.0f};
};

}  // namespace game
