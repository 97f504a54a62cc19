/*
 * Defines the hail bomb child's component; its behaviour is inherited from BulletBaseD2D without
 * any override.
 */
#include "shooting/projectiles/bullet_hail_bomb_child.h"

#include "feedback/bullet_fx_component.h"
#include "feedback/bullet_physic_component.h"
#include "feedback/d2d_explosion_hdx.h"
#include "platform/scene/scene_object.h"

namespace game {

GAME_COMPONENT_IMPL(BulletHailBombChild)

}  // namespace game
