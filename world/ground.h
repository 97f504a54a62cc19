#pragma once

#include "world/destructible_platform.h"

#include <memory>
#include <string>

namespace game {

/// The level's ground: one per level, destructible, fixed in place, with an
/// underground part shown below it.
class Ground : public DestructiblePlatform {
 public:
  GAME_COMPONENT(Ground)

  /// Hides the underground part until the ground is placed.
  void Awake() override;
  /// Tag "DestructibleObjects", placed at POS as its start pose, static body,
  /// underground part shown.
  void Init(Vector3 pos, Vector3 groundCenterPos) override;

  /// Gives the ground a new shape: picture and kit data from SPRITESHAPE
  /// (100 pixels per world unit), optimised optimizeCount times, and the
  /// underground part moved to the new shape's bottom.
  void SetShape(std::shared_ptr<Sprite> newShape);
  SpriteRenderer* GetSpriteRenderer() const { return _spriteRenderer.Get(); }

  /// The shape set last.
  std::shared_ptr<Sprite> spriteShape;
  Ref<Transform> underGroundTransform;
  Vector3 cachedVector3;
  /// How many kit optimise steps follow a new shape; set with the template.
  int optimizeCount = 0;
  /// The ground shape a prepared template was made from, by which levels find it.
  std::string shapeName;
};

}  // namespace game
