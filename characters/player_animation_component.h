#pragma once

#include "characters/animation_component.h"

namespace game {

/// The player's look: it stands still between shots and cheers on the animated visual when it wins.
class PlayerAnimationComponent : public AnimationComponent {
 public:
  GAME_COMPONENT(PlayerAnimationComponent)

  /// The base idle, with the animation player off.
  void SetIdleState() override;
  /// The player has no dodge range.
  void EnableDodgeCollider(bool enable) override;
  /// Animated visual shown with the ragdoll held, playing "Victory"; the key is not used.
  void SetWinState(const std::string& animatorTriggerKey) override;
  /// The player's end-of-level reaction comes from its own win, not from the level's end.
  void PlayAnimEndLevel() override;
};

}  // namespace game
