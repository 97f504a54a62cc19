/*
 * Supplies an empty physics step for the projectile's physics component.
 */
#include "shooting/bullet_physic_component.h"

namespace game {

GAME_COMPONENT_IMPL(BulletPhysicComponent)

void BulletPhysicComponent::FixedUpdate() {}

}  // namespace game
