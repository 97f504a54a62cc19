#pragma once

#include "shooting/projectiles/bullet_base_d2d.h"

namespace game {

/// One bomb of a hail bomb's spread. Launched without being woken, it explodes on contact only; its parent destroys it.
class BulletHailBombChild : public BulletBaseD2D {
 public:
  GAME_COMPONENT(BulletHailBombChild)
};

}  // namespace game
