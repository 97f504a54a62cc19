#pragma once

#include "characters/human.h"

namespace game {

class Routine;

/// The player's character: a human whose first press on the tap-to-play area starts play, whose death loses the
/// level, and who celebrates when every enemy has died. Aiming, shooting and ammunition arrive with the shooting
/// work.
class Player : public Human {
 public:
  GAME_COMPONENT(Player)

  /// Registers Reset for ResetDataLevel.
  void OnEnable() override;
  void OnDisable() override;
  /// A press on the tap-to-play area with no popup open starts play; then the human's death by speed.
  void Update() override;
  /// The human's death by impact.
  void OnCollisionEnter2D(const Collision2D& collision) override;

  /// Fifth step of the gameplay scene's initialisation: the character takes part in the levels.
  void Init();
  /// Only while playing: dies as a human, loses the level and posts PlayerDie.
  void Death() override;
  /// The human's reset; shooting is allowed again and no aim is in progress.
  void Reset() override;
  /// Stops shooting and celebrates, with a hooray 0.2 seconds later if still alive.
  void HandleAllEnemiesDie();

  /// The gun barrel; its world X axis is the firing direction.
  Ref<Transform> gunBarrelTransform;
  /// The muzzle point: projectiles start here and the predicted flight is drawn from here.
  Ref<Transform> gunMuzzleTransform;
  /// Input may aim and fire; false once all enemies have died, until the next reset.
  bool canShoot = true;

 private:
  static Routine HoorayLater(Ref<Player> self);
};

}  // namespace game
