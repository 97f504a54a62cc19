#pragma once

#include "shooting/projectiles/bullet_base_d2d.h"

namespace game {

/// The grenade: its first explosion lights a fuse instead, and it keeps rolling until the fuse has burnt down.
class BulletGrenadeD2D : public BulletBaseD2D {
 public:
  GAME_COMPONENT(BulletGrenadeD2D)

  /// Lights the fuse (GrenadeExplode); EXPLODEPOS is not used, the blast comes where the grenade then is.
  void Explode(Vector3 explodePos) override;
  /// Lights the fuse where it is; no routing calls it.
  void HandleCollideWithBombMap(Collider2D& collider) override;
  /// Unless a fuse burns already: marks the grenade exploded (which also disarms the lifetime timer), waits
  /// delayExplodeGrenade seconds of game time and explodes where it is then, if it still exists and is in flight.
  void GrenadeExplode(Vector3 explodePos);

  /// Seconds of the fuse.
  float delayExplodeGrenade = 1.5f;

 private:
  static Routine BurnFuse(Ref<BulletGrenadeD2D> self, float delay);
};

}  // namespace game
