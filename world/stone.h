#pragma once

#include "world/platform_base.h"

namespace game {

class Collider2D;

/// A stone platform: indestructible, falling while shown, named "Stone".
class Stone : public PlatformBase {
 public:
  GAME_COMPONENT(Stone)

  void Init(Vector3 centerPos, Vector3 groundCenterPos) override;
  /// Dynamic body and collider while shown; static body, no collider while hidden.
  void Enable(bool enable) override;
  /// Drag back to 0, then the platform's reset.
  void Reset() override;

  Ref<Collider2D> _collider;
};

}  // namespace game
