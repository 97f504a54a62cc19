/*
 * Defines the burst projectile's component; flight, collisions and explosion are inherited from
 * BulletBaseD2D.
 */
#include "shooting/projectiles/bullet_burst_d2d.h"

#include "feedback/bullet_fx_component.h"
#include "feedback/bullet_physic_component.h"
#include "feedback/d2d_explosion_hdx.h"
#include "platform/scene/scene_object.h"

namespace game {

GAME_COMPONENT_IMPL(BulletBurstD2D)

}  // namespace game
