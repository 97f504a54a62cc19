/*
 * Takes a projectile from launch through contact to explosion and rest. Fire pushes it, starts the
 * lifetime timer and requests one check of its starting point, made at the next FixedUpdate.
 * Contacts from the physics world and from that check enter the same two callbacks, whose handlers
 * sort them by tag. Handlers and timer end in Explode, which puts the projectile to rest through
 * EnableBullet. Waking has to come before Fire, because EnableBullet resets the physics and
 * cancels the requested check.
 */
#include "shooting/projectiles/bullet_base_d2d.h"

#include "characters/human.h"
#include "core/const.h"
#include "core/scene_object_tag.h"
#include "feedback/audio_manager.h"
#include "feedback/bullet_fx_component.h"
#include "feedback/bullet_physic_component.h"
#include "feedback/d2d_explosion_hdx.h"
#include "feedback/vibration.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/collision2d.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"

#include <array>
#include <vector>

namespace game {

GAME_COMPONENT_IMPL(BulletBaseD2D)

namespace {

// 30 degrees every 0.04 s is 750 degrees a second, a little over two turns.
constexpr float SPIN_STEP_DEGREES = 30.0f;
constexpr float SPIN_STEP_SECONDS = 0.04f;
// What a projectile's start can lie in at once: the ground, a platform or two and whatever stands there.
constexpr int START_QUERY_CAPACITY = 16;
// Small enough to stand for a point; ContainsSolidPoint then decides whether the start really lies
// inside.
constexpr float START_QUERY_RADIUS = 0.01f;

// A contact names the other collider; its body's object is the thing that was hit (a limb's collider
// reports its ragdoll's object), and a static collider is its own thing.
SceneObject& OtherBodyObject(const Collision2D& collision) {
  return collision.rigidbody ? collision.rigidbody->gameObject() : collision.gameObject();
}

// Zero without a physics component, so the callers' impulses then push nothing.
Vector2 VelocityOf(const Ref<BulletPhysicComponent>& physics) {
  return physics ? physics->GetCurrentVelocity() : Vector2::zero();
}

bool ParentTagged(const SceneObject& object, std::string_view tag) {
  const SceneObject* parent = object.parentObject();
  return parent != nullptr && parent->CompareTag(tag);
}

}  // namespace

void BulletBaseD2D::SetInfo(Vector3 startPos, Vector3 startRot) {
  transform().SetPosition(Vector3{startPos.x, startPos.y, 0.0f});
  transform().SetLocalEulerAngles(startRot);
}

void BulletBaseD2D::SetShooter(SceneObject* shooter) {
  shooter_ = shooter;
  if (!shooter) return;
  std::vector<Collider2D*> own;
  std::vector<Collider2D*> theirs;
  // The true argument takes in inactive children too. Collisions are ignored pair by pair: two
  // colliders here and ten on the shooter make twenty calls.
  gameObject().GetComponentsInChildren(own, true);
  shooter->GetComponentsInChildren(theirs, true);
  for (Collider2D* mine : own) {
    for (Collider2D* other : theirs) Physics2D::IgnoreCollision(*mine, *other);
  }
}

void BulletBaseD2D::FixedUpdate() {
  if (!startUnchecked_) return;
  // Cleared before the check, so one launch gets one check whatever the contact leads to.
  startUnchecked_ = false;
  MeetSolidAtStart();
}

void BulletBaseD2D::PassShooterTo(BulletBaseD2D& child) const { child.SetShooter(shooter_.Get()); }

// Looks for an outlined solid around the starting point and passes the first that counts to the
// usual contact callback, so a start inside the ground ends like a hit from outside.
void BulletBaseD2D::MeetSolidAtStart() {
  Collider2D* own = GetComponent<Collider2D>();
  if (own == nullptr || !own->isActiveAndEnabled()) return;
  const Vector3 position = transform().position();
  const Vector2 at{position.x, position.y};
  // The world sees a solid shape that overlaps the projectile at its first step, but a carved outline is a
  // chain with no inside: a projectile starting within one would fly through the dirt it outlines.
  std::array<Collider2D*, START_QUERY_CAPACITY> found{};
  const int count = Physics2D::OverlapCircleNonAlloc(at, START_QUERY_RADIUS, found);
  for (int i = 0; i < count; ++i) {
    Collider2D& solid = *found[static_cast<std::size_t>(i)];
    // Triggers are no solid to start in, and solid shapes other than outlines are reported by the
    // world itself.
    if (solid.isTrigger() || !solid.outlinesSolid() || !solid.ContainsSolidPoint(at)) continue;
    // This query has to apply the ignore rules itself; otherwise a projectile could explode on an
    // outline its collider or layer is set to pass through.
    if (Physics2D::GetIgnoreCollision(*own, solid) ||
        Physics2D::GetIgnoreLayerCollision(gameObject().layer(), solid.gameObject().layer())) {
      continue;
    }
    // A trigger projectile gets the trigger callback, since the handlers for the two kinds of
    // contact differ.
    if (own->isTrigger()) {
      OnTriggerEnter2D(solid);
      return;
    }
    // The contact the world would report had the solid an inside: at the start, against the flight.
    const Vector2 velocity = VelocityOf(_physicComponent);
    Collision2D contact;
    contact.collider = &solid;
    contact.otherCollider = own;
    contact.rigidbody = solid.attachedRigidbody();
    contact.otherRigidbody = own->attachedRigidbody();
    const Vector2 solidVelocity = contact.rigidbody ? contact.rigidbody->velocity() : Vector2::zero();
    // For a projectile flying at (10, 0) into resting ground, the relative velocity is (-10, 0)
    // and the normal (-1, 0), back along the flight.
    contact.relativeVelocity = solidVelocity - velocity;
    contact.contactCount = 1;
    contact.contacts[0] = {at, -velocity.Normalized(), 0.0f};
    OnCollisionEnter2D(contact);
    return;
  }
}

void BulletBaseD2D::EnableBullet(bool enable) {
  // A check still waiting belongs to the previous launch, or to a flight that is now over.
  startUnchecked_ = false;
  if (_physicComponent) _physicComponent->EnablePhysic(enable);
  // A dormant projectile waits in the pool out of the simulation.
  if (_physicComponent) _physicComponent->EnableSimulation(enable);
  if (_rendererObject) _rendererObject->SetActive(enable);
  isActive = enable;
  // A resting projectile counts as exploded, so a timer still running finds nothing to do.
  hasExploded = !enable;
  if (_fxComponent) _fxComponent->KillFX();
  // A woken projectile starts at rest; a resting one is static and keeps nothing.
  if (_physicComponent) _physicComponent->Reset();
}

void BulletBaseD2D::HandleCollideWithBombMap(Collider2D& /*collider*/) { ExplodeImediatly(); }

void BulletBaseD2D::Explode(Vector3 explodePos) {
  PlayExplodeSound();
  if (explosion) explosion->Explode(Vector2{explodePos.x, explodePos.y});
  Vibration::Vibrate(Const::WEAK_VIBRATE_INTENSITY);
  hasExploded = true;
  // Resting also resets the physics, so a handler that passes on the flight's velocity has to do
  // so before calling Explode.
  EnableBullet(false);
  // After the rest, which kills the effects, so the blast's particles stay.
  if (_fxComponent) _fxComponent->PlayExplodeFX();
}

void BulletBaseD2D::ExplodeImediatly() { Explode(transform().position()); }

void BulletBaseD2D::PlayExplodeSound() {
  if (AudioManager* audio = AudioManager::instance()) audio->PlaySound(bulletExplosionSoundName, false, false);
}

// Each contact runs through all four handlers, and each acts only if its own tag test passes.
void BulletBaseD2D::OnTriggerEnter2D(Collider2D& collider) {
  HandleCollideWithGround(collider);
  HandleCollideWithHuman(collider);
  HandleCollideWithBomb(collider);
  HandleCollideWithNonDestructibleObject(collider);
}

void BulletBaseD2D::OnCollisionEnter2D(const Collision2D& collision) {
  HandleCollideWithGround(collision);
  HandleCollideWithHuman(collision);
  HandleCollideWithBomb(collision);
  HandleCollideWithNonDestructibleObject(collision);
}

void BulletBaseD2D::Fire(Vector2 direction, float force) {
  if (_physicComponent) _physicComponent->PushForce(direction, force);
  if (_fxComponent) _fxComponent->EnableFXTrail(true);
  // A pooled projectile can be fired again while its old timer runs. Fired again after 5 s, it
  // would otherwise explode 3 s into the new flight.
  if (explodeWithDelayCO) StopCoroutine(explodeWithDelayCO);
  explodeWithDelayCO = StartCoroutine(ExplodeWithDelay(this, LIFETIME));
  startUnchecked_ = true;
}

void BulletBaseD2D::HandleCollideWithNonDestructibleObject(Collider2D& collider) {
  if (collider.CompareTag(SceneObjectTag::NonDestructibleObjects) && !collider.isTrigger()) ExplodeImediatly();
}

void BulletBaseD2D::HandleCollideWithHuman(Collider2D& collider) {
  if (!collider.CompareTag(SceneObjectTag::Human) || collider.isTrigger()) return;
  ExplodeImediatly();
  Human* human = collider.GetComponent<Human>();
  // A dead human still sets the projectile off but is not killed a second time.
  if (human == nullptr || human->isDie) return;
  // Without an explosion component the human is told a size and force of 0.
  human->GetBulletAffect(transform().position(), explosion ? explosion->StampSize.x : 0.0f,
                         explosion ? explosion->ForcePerRay : 0.0f);
  human->Death();
  // At rest by now, so this hands on nothing unless a kind keeps flying.
  if (Rigidbody2D* body = collider.attachedRigidbody()) {
    body->AddForce(VelocityOf(_physicComponent), ForceMode2D::Impulse);
  }
}

void BulletBaseD2D::HandleCollideWithGround(Collider2D& collider) {
  // The collider's own tag counts only if it is solid, while a parent's tag counts for triggers
  // too.
  const bool ground = !collider.isTrigger() && collider.CompareTag(SceneObjectTag::DestructibleObjects);
  if (!ground && !ParentTagged(collider.gameObject(), SceneObjectTag::DestructibleObjects)) return;
  if (Rigidbody2D* body = collider.attachedRigidbody()) {
    // Pushed before the explosion, while the projectile still has its flight velocity.
    body->AddForce(VelocityOf(_physicComponent), ForceMode2D::Impulse);
  }
  Explode(transform().position());
}

void BulletBaseD2D::HandleCollideWithBomb(Collider2D& collider) {
  if (!collider.CompareTag(SceneObjectTag::BombMap) || collider.isTrigger()) return;
  if (Rigidbody2D* body = collider.attachedRigidbody()) {
    body->AddForce(VelocityOf(_physicComponent), ForceMode2D::Impulse);
  }
  ExplodeImediatly();
}

void BulletBaseD2D::HandleCollideWithNonDestructibleObject(const Collision2D& collision) {
  if (OtherBodyObject(collision).CompareTag(SceneObjectTag::NonDestructibleObjects)) ExplodeImediatly();
}

void BulletBaseD2D::HandleCollideWithHuman(const Collision2D& collision) {
  // The tag is read from the collider that was touched, but the Human is looked up on its body's
  // object, so a limb leads to the character it belongs to.
  if (!collision.collider->CompareTag(SceneObjectTag::Human)) return;
  Human* human = OtherBodyObject(collision).GetComponent<Human>();
  ExplodeImediatly();
  if (human == nullptr || human->isDie) return;
  human->GetBulletAffect(transform().position(), explosion ? explosion->StampSize.x : 0.0f,
                         explosion ? explosion->ForcePerRay : 0.0f);
  human->Death();
}

// Adds no impulse of its own, unlike the trigger version.
void BulletBaseD2D::HandleCollideWithGround(const Collision2D& collision) {
  const SceneObject& other = OtherBodyObject(collision);
  if (other.CompareTag(SceneObjectTag::DestructibleObjects) ||
      ParentTagged(other, SceneObjectTag::DestructibleObjects)) {
    Explode(transform().position());
  }
}

void BulletBaseD2D::HandleCollideWithBomb(const Collision2D& collision) {
  if (!OtherBodyObject(collision).CompareTag(SceneObjectTag::BombMap)) return;
  // A bomb without a rigid body cannot be pushed, but the projectile explodes on it all the same.
  if (collision.rigidbody != nullptr) {
    collision.rigidbody->AddForce(VelocityOf(_physicComponent), ForceMode2D::Impulse);
  }
  ExplodeImediatly();
}

// With a stored angle of 0 and a flight to the right, the first turn goes to -30 and the
// repetitions on to -60, -90 and so on. Only the -30 is stored, and the next spin's target is
// counted from there. The tween never ends by itself, so the caller must keep it and kill it
// before starting another. Without a model the result is an empty tween.
Tween BulletBaseD2D::SpinModel(const Ref<SceneObject>& model, float& cachedRotZ, bool isFlyToLeft) {
  if (!model) return {};
  cachedRotZ += isFlyToLeft ? SPIN_STEP_DEGREES : -SPIN_STEP_DEGREES;
  // Linear, so the incremental repetitions join into an even spin.
  return Tweens::DOLocalRotateZ(model->transform(), cachedRotZ, SPIN_STEP_SECONDS)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Incremental);
}

// The reference is taken by value because the routine outlives the call that starts it; after the
// wait it shows whether the projectile still exists, before any member is read.
Routine BulletBaseD2D::ExplodeWithDelay(Ref<BulletBaseD2D> self, float delay) {
  co_await WaitForSeconds(delay);
  if (self && self->isActive && !self->hasExploded) self->Explode(self->transform().position());
}

}  // namespace game
