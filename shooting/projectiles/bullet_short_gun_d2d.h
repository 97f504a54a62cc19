#pragma once

#include "shooting/projectiles/bullet_base_d2d.h"

namespace game {

/// The shotgun's projectile: one of a spread fired at once, each behaving as the base.
class BulletShortGunD2D : public BulletBaseD2D {
 public:
  GAME_COMPONENT(BulletShortGunD2D)
};

}  // namespace game
