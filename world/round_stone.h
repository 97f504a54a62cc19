#pragma once

#include "world/platform_base.h"

namespace game {

class CircleCollider2D;

/// A round stone: indestructible, rolling, named "Round Stone". Its body type
/// stays as the template set it.
class RoundStone : public PlatformBase {
 public:
  GAME_COMPONENT(RoundStone)

  /// Only SIZE.x counts: the diameter, in world units, of a template made one unit across.
  void SetSize(Vector2 newSize) override;
  void Init(Vector3 centerPos, Vector3 groundCenterPos) override;
  /// The platform's showing, with the collider on only while shown.
  void Enable(bool enable) override;
  /// Drag and motion back to 0, then the platform's reset.
  void Reset() override;

  float GetSizeRound() const { return _radius; }

  float _radius = 0.5f;
  Ref<CircleCollider2D> _collider;
  Vector2 cachedVector2;
};

}  // namespace game
