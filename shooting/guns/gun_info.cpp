/*
 * Defines GunInfo's memberwise copy after including the projectile's full type.
 */
#include "shooting/guns/gun_info.h"

#include "shooting/projectiles/bullet_base_d2d.h"

namespace game {

GunInfo::GunInfo(const GunInfo& other) = default;

}  // namespace game
