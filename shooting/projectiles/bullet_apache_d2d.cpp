/*
 * Launches a spinning rocket that splits in the air. Fire starts the base flight, the spin and a
 * delayed Detach, which launches the children from the rocket's position and velocity at that
 * moment and then explodes the rocket itself.
 */
#include "shooting/projectiles/bullet_apache_d2d.h"

#include "feedback/bullet_fx_component.h"
#include "feedback/bullet_physic_component.h"
#include "feedback/d2d_explosion_hdx.h"
#include "platform/scene/component_extension.h"
#include "platform/scene/scene_object.h"
#include "shooting/projectiles/bullet_apache_child.h"

namespace game {

GAME_COMPONENT_IMPL(BulletApacheD2D)

namespace {

// Each further child leaves this much higher on the vertical, against four times the rocket's horizontal speed.
constexpr float CHILD_RISE = 15.0f;
constexpr float CHILD_SPREAD_X = 4.0f;

}  // namespace

void BulletApacheD2D::Fire(Vector2 direction, float force) {
  BulletBaseD2D::Fire(direction, force);
  rotateTween.Kill();
  rotateTween = RotateIcon(direction.x < 0.0f);
  // A split left from an earlier launch would come too early: fired again after 0.5 s, the rocket
  // would burst 0.3 s into its new flight.
  if (detachCO) StopCoroutine(detachCO);
  detachCO = ComponentExtension::CallWithDelay(*this, DETACH_DELAY, [this] {
    // A rocket that has already exploded is at rest and must not split.
    if (isActive) Detach();
  });
}

void BulletApacheD2D::Reset() { cachedRotZ = 0.0f; }

void BulletApacheD2D::Detach() {
  // Both are read before the closing explosion, which resets the physics.
  const Vector3 position = transform().position();
  const Vector2 velocity = _physicComponent ? _physicComponent->GetCurrentVelocity() : Vector2::zero();
  if (bulletApacheChild) {
    for (int i = 0; i < detachBulletAmount; ++i) {
      BulletApacheChild* child = Instantiate(*bulletApacheChild);
      child->SetInfo(position, Vector3::zero());
      // Done before the launch, so the child already ignores the shooter's colliders when it
      // starts to move.
      PassShooterTo(*child);
      cachedBullet = child;
      // At velocity (2, 1) three children head along (8, 1), (8, 16) and (8, 31), each steeper
      // than the last; normalising gives them the same launch force.
      const Vector2 direction{CHILD_SPREAD_X * velocity.x, velocity.y + CHILD_RISE * static_cast<float>(i)};
      child->Fire(direction.Normalized(), CHILD_FORCE);
    }
  }
  BulletBaseD2D::Explode(position);
}

Tween BulletApacheD2D::RotateIcon(bool isFlyToLeft) { return SpinModel(_rendererObject, cachedRotZ, isFlyToLeft); }

}  // namespace game
