/*
 * Drives a projectile that explodes several times, taking its hole size from a list indexed by a
 * countdown. Fire sets the countdown to the list's length and Explode consumes it. Meanwhile
 * Update casts a ray ahead and stores the velocity on a hit, and the collision handlers later use
 * that stored value as the push they give to what was struck.
 */
#include "shooting/projectiles/bullet_digger_d2d.h"

#include "characters/enemy.h"
#include "core/const.h"
#include "feedback/bullet_fx_component.h"
#include "feedback/bullet_physic_component.h"
#include "feedback/d2d_explosion_hdx.h"
#include "feedback/vibration.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/collision2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace game {

GAME_COMPONENT_IMPL(BulletDiggerD2D)

namespace {

// Solid scenery takes only a part of the digger's flight.
constexpr float SOLID_PUSH_DIVISOR = 1.5f;

}  // namespace

void BulletDiggerD2D::Update() {
  if (isActive) CheckObjectAhead();
}

void BulletDiggerD2D::Fire(Vector2 direction, float force) {
  BulletBaseD2D::Fire(direction, force);
  cachedExplodeCount = static_cast<int>(explodeSizes.size());
}

// With three sizes the count runs 3, 2, 1 and picks indexes 2, 1, 0; the call that brings it to 0
// ends the flight.
void BulletDiggerD2D::Explode(Vector3 explodePos) {
  const int sizes = static_cast<int>(explodeSizes.size());
  // An empty list or a count out of range is treated as the last hole, so the index below stays
  // valid and the projectile still comes to rest.
  if (cachedExplodeCount < 1 || cachedExplodeCount > sizes) cachedExplodeCount = 1;
  if (sizes > 0) SetExplodeStampSize(explodeSizes[static_cast<std::size_t>(cachedExplodeCount - 1)]);
  --cachedExplodeCount;
  if (cachedExplodeCount <= 0) {
    hasExploded = true;
    EnableBullet(false);
    if (_physicComponent) _physicComponent->Reset();
  }
  PlayExplodeSound();
  Vibration::Vibrate(Const::WEAK_VIBRATE_INTENSITY);
  if (explosion) explosion->Explode(Vector2{explodePos.x, explodePos.y});
  // Played after EnableBullet, because resting stops effects that are already running.
  if (_fxComponent) _fxComponent->PlayExplodeFX();
}

void BulletDiggerD2D::ExplodeImediatly() {
  PlayExplodeSound();
  const Vector3 position = transform().position();
  if (explosion) explosion->Explode(Vector2{position.x, position.y});
  Vibration::Vibrate(Const::WEAK_VIBRATE_INTENSITY);
  hasExploded = true;
  EnableBullet(false);
  if (_fxComponent) _fxComponent->PlayExplodeFX();
}

// The push uses the velocity stored by CheckObjectAhead rather than the current one, which the
// contact or the base handling may already have changed.
void BulletDiggerD2D::HandleCollideWithBomb(const Collision2D& collision) {
  BulletBaseD2D::HandleCollideWithBomb(collision);
  if (collision.rigidbody != nullptr) collision.rigidbody->AddForce(cachedCurrentVelocity, ForceMode2D::Force);
}

void BulletDiggerD2D::HandleCollideWithHuman(Collider2D& collider) {
  BulletBaseD2D::HandleCollideWithHuman(collider);
  if (Enemy* enemy = collider.GetComponent<Enemy>()) enemy->AddForceContinueToAnim(cachedCurrentVelocity);
}

void BulletDiggerD2D::HandleCollideWithNonDestructibleObject(Collider2D& collider) {
  BulletBaseD2D::HandleCollideWithNonDestructibleObject(collider);
  if (Rigidbody2D* body = collider.attachedRigidbody()) {
    // A stored velocity of (6, 3) gives an impulse of (4, 2).
    body->AddForce(cachedCurrentVelocity / SOLID_PUSH_DIVISOR, ForceMode2D::Impulse);
  }
}

void BulletDiggerD2D::HandleCollideWithNonDestructibleObject(const Collision2D& collision) {
  BulletBaseD2D::HandleCollideWithNonDestructibleObject(collision);
  if (Rigidbody2D* body = collision.collider->attachedRigidbody()) {
    body->AddForce(cachedCurrentVelocity / SOLID_PUSH_DIVISOR, ForceMode2D::Impulse);
  }
}

void BulletDiggerD2D::SetExplodeStampSize(float size) {
  if (explosion) explosion->StampSize = Vector2{size, size};
}

bool BulletDiggerD2D::CheckObjectAhead() {
  const Vector3 position = transform().position();
  const Vector3 nose = transform().right();
  cachedHit = Physics2D::Raycast(Vector2{position.x, position.y}, Vector2{nose.x, nose.y}, rayRange);
  // A miss leaves the velocity and angles of the previous hit in place; only cachedHit is
  // overwritten.
  if (!cachedHit) return false;
  cachedCurrentVelocity = _physicComponent ? _physicComponent->GetCurrentVelocity() : Vector2::zero();
  cachedLocalEulerAngle = transform().localEulerAngles();
  return true;
}

}  // namespace game
