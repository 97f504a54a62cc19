#pragma once

#include "shooting/projectiles/bullet_base_d2d.h"

namespace game {

/// The burst gun's projectile: one of several fired in a row, each behaving as the base.
class BulletBurstD2D : public BulletBaseD2D {
 public:
  GAME_COMPONENT(BulletBurstD2D)
};

}  // namespace game
