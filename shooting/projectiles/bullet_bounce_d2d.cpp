/*
 * Turns physical contacts into a limited series of explosions. Fire refills a counter, each
 * contact is routed through Explode, which spends one unit, and CheckMinBounceForce then keeps the
 * projectile moving. When the counter reaches zero the projectile is put to rest through
 * EnableBullet.
 */
#include "shooting/projectiles/bullet_bounce_d2d.h"

#include "core/const.h"
#include "feedback/bullet_fx_component.h"
#include "feedback/bullet_physic_component.h"
#include "feedback/d2d_explosion_hdx.h"
#include "feedback/vibration.h"
#include "platform/physics/collision2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace game {

GAME_COMPONENT_IMPL(BulletBounceD2D)

void BulletBounceD2D::Fire(Vector2 direction, float force) {
  BulletBaseD2D::Fire(direction, force);
  cachedBounceAmount = bounceAmount;
}

void BulletBounceD2D::OnCollisionEnter2D(const Collision2D& collision) {
  const Vector2 point = collision.contactCount > 0 ? collision.GetContact(0).point : Vector2(transform().position());
  Explode(Vector3{point.x, point.y, 0.0f});
}

// With bounceAmount 3, successive contacts leave 2, 1 and 0; the third also rests the projectile,
// and further calls return at the guard until Fire refills the count.
void BulletBounceD2D::Explode(Vector3 explodePos) {
  if (cachedBounceAmount <= 0) return;
  --cachedBounceAmount;
  PlayExplodeSound();
  if (explosion) explosion->Explode(Vector2{explodePos.x, explodePos.y});
  Vibration::Vibrate(Const::WEAK_VIBRATE_INTENSITY);
  hasExploded = true;
  if (_fxComponent) _fxComponent->PlayExplodeFX();
  CheckMinBounceForce(minBounceForce);
  if (cachedBounceAmount == 0) {
    EnableBullet(false);
    // Resting kills the effects; the last blast is shown again.
    if (_fxComponent) _fxComponent->PlayExplodeFX();
  }
}

void BulletBounceD2D::CheckMinBounceForce(float minBounceForce) {
  if (!_physicComponent || !_physicComponent->_rb2D) return;
  Rigidbody2D& body = *_physicComponent->_rb2D;
  const Vector2 velocity = body.velocity();
  // Only the length changes: velocity (0.6, 0.8) with a minimum of 5 becomes (3, 4).
  if (velocity.Magnitude() < minBounceForce) body.SetVelocity(velocity.Normalized() * minBounceForce);
}

}  // namespace game
