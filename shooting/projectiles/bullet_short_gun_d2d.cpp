/*
 * Defines the shotgun projectile's component; everything it does is inherited from BulletBaseD2D.
 */
#include "shooting/projectiles/bullet_short_gun_d2d.h"

#include "feedback/bullet_fx_component.h"
#include "feedback/bullet_physic_component.h"
#include "feedback/d2d_explosion_hdx.h"
#include "platform/scene/scene_object.h"

namespace game {

GAME_COMPONENT_IMPL(BulletShortGunD2D)

}  // namespace game
