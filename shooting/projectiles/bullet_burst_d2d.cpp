#include "shooting/bullet_burst_d2d.h"

#include "platform/scene/scene_object.h"
#include "shooting/bullet_fx_component.h"
#include "shooting/bullet_physic_component.h"
#include "shooting/d2d_explosion_hdx.h"

namespace game {

GAME_COMPONENT_IMPL(BulletBurstD2D)

}  // namespace game
