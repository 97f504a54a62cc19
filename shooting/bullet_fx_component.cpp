/*
 * Supplies empty bodies for a projectile's effect hooks, so calling them changes nothing on
 * screen.
 */
#include "shooting/bullet_fx_component.h"

#include "platform/render/particle_system.h"
#include "platform/scene/scene_object.h"

namespace game {

GAME_COMPONENT_IMPL(BulletFXComponent)

void BulletFXComponent::PlayExplodeFX() {}
void BulletFXComponent::KillFX() {}
void BulletFXComponent::EnableFXTrail(bool) {}

}  // namespace game
