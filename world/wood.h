#pragma once

#include "world/destructible_platform.h"

#include <memory>

namespace game {

/// A wooden platform: destructible, falling while shown, named "WoodLog".
class Wood : public DestructiblePlatform {
 public:
  GAME_COMPONENT(Wood)

  /// Shows the wood picture until the kit announces its own carved copy of it.
  void Awake() override;
  void Init(Vector3 centerPos, Vector3 groundCenterPos) override;
  /// Dynamic body while shown, static while hidden.
  void Enable(bool enable) override;
  /// Drag back to 0, then the destructible reset.
  void Reset() override;

  std::shared_ptr<Sprite> _woodSprite;
};

}  // namespace game
