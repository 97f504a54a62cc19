/*
 * Cancels any local Y rotation at each physics step, writing the transform only when there is
 * something to correct.
 */
#include "shooting/projectiles/bullet_grenade_physic_component.h"

#include "platform/scene/transform.h"

namespace game {

GAME_COMPONENT_IMPL(BulletGrenadePhysicComponent)

void BulletGrenadePhysicComponent::FixedUpdate() {
  const Vector3 euler = transform().localEulerAngles();
  if (euler.y != 0.0f) transform().SetLocalEulerAngles(Vector3{euler.x, 0.0f, euler.z});
}

}  // namespace game
