/*
 * Copies the body's velocity into the transform's right vector each physics step, so the
 * projectile points where it flies.
 */
#include "feedback/bullet_physic_component.h"

#include "platform/scene/transform.h"

namespace game {

GAME_COMPONENT_IMPL(BulletPhysicComponent)

void BulletPhysicComponent::FixedUpdate() {
  if (!useDirectionFollowVelocity) return;
  const Vector2 velocity = GetCurrentVelocity();
  transform().SetRight(Vector3{velocity.x, velocity.y, 0.0f});
}

}  // namespace game
