/*
 * Runs the life of a human from its start pose to death and back. Update and OnCollisionEnter2D
 * both judge speed through Exceeds and end in Death, which hands the motion over to the ragdoll.
 * Reset undoes a death and returns the human to the pose InitTransform recorded, so a new position
 * has to be recorded before the reset that should use it.
 */
#include "characters/human.h"

#include "characters/animation_component.h"
#include "characters/human_fx_component.h"
#include "characters/human_physic_component.h"
#include "core/event_dispatcher.h"
#include "core/game_manager.h"
#include "feedback/audio_manager.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/collision2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene/transform.h"

#include <cmath>

namespace game {
namespace {

// Below this squared speed the body is at rest and the per-axis test is skipped.
constexpr float AT_REST_SQUARED_SPEED = 1e-10f;

bool Settled(const GameManager* gameManager) { return gameManager && gameManager->delayAfterLoadLevelDone(); }

}  // namespace

Human::Human(const Human& other) = default;

void Human::OnEnable() { subscriptions_.Register(this, EventID::ResetDataLevel, &Human::HandleEventResetDataLevel); }

void Human::OnDisable() { subscriptions_.RemoveAll(); }

void Human::Update() {
  const GameManager* gameManager = GameManager::instance();
  if (!gameManager || !gameManager->isPlaying() || !Settled(gameManager) || isDie || !_physicComponent) return;
  const Vector2 velocity = _physicComponent->GetCurrentVelocity();
  // Exceeds is inclusive, so with the default limit of 0 even a body at rest would reach it
  // without this exit.
  if (velocity.SqrMagnitude() < AT_REST_SQUARED_SPEED) return;
  if (Exceeds(velocity)) Death();
}

void Human::Death() {
  if (isDie) return;
  // Set before the steps below, so a further Death that they trigger returns at once.
  isDie = true;
  EnableFXBlood(true);
  // Read while physics is still on. The ragdoll gets it as an impulse once the Die state has
  // enabled it, and only then is the main body's physics switched off.
  const Vector2 velocity = _physicComponent ? _physicComponent->GetCurrentVelocity() : Vector2::zero();
  cachedVector3 = {velocity.x, velocity.y, 0.0f};
  if (_animationComponent) {
    _animationComponent->ChangeHumanState(HumanState::Die);
    _animationComponent->EnableDodgeCollider(false);
  }
  AddForceContinueToAnim(velocity);
  if (_physicComponent) _physicComponent->EnablePhysic(false);
  if (AudioManager* audio = AudioManager::instance()) audio->PlaySound(SoundName::HumanDeath, false, true);
}

void Human::GetBulletAffect(Vector3 bulletExplodePos, float bulletExplodeRadius, float bulletAffectForce) {
  if (isDie || !_physicComponent || bulletExplodeRadius <= 0.0f) return;
  const Vector3 own = transform().position();
  const Vector2 away{own.x - bulletExplodePos.x, own.y - bulletExplodePos.y};
  // Grows with distance and has no cap: 1.5 units away with radius 3 and force 10 gives a rate of
  // 0.5 and a push of 5, while 6 units away gives 20.
  const float rate = away.Magnitude() / bulletExplodeRadius;
  _physicComponent->PushForce(away, rate * bulletAffectForce);
}

void Human::OnCollisionEnter2D(const Collision2D& collision) {
  if (isDie || !Settled(GameManager::instance())) return;
  // The contact's relative speed counts, so a fast object can kill a human who stands still.
  if (Exceeds(collision.relativeVelocity)) Death();
}

void Human::EnableFXBlood(bool enable) {
  if (_fxComponent) _fxComponent->EnableFXBlood(enable);
}

void Human::Enable(bool enable) {
  isActive = enable;
  if (enable) {
    Reset();
  } else if (_animationComponent) {
    _animationComponent->DisableVisual();
  }
}

void Human::Reset() {
  EnableFXBlood(false);
  if (_animationComponent) {
    _animationComponent->ResetState();
    _animationComponent->ChangeHumanState(HumanState::Idle);
    _animationComponent->EnableDodgeCollider(true);
  }
  if (_physicComponent) {
    _physicComponent->Reset();
    _physicComponent->EnablePhysic(true);
  }
  transform().SetLocalPosition(_startPos);
  transform().SetLocalEulerAngles(_startRot);
  // Cleared last, so a dead human cannot die again while it is being restored.
  isDie = false;
}

void Human::InitTransform(Vector3 pos, Vector3) {
  transform().SetLocalPosition(pos);
  _startPos = pos;
  _startRot = transform().localEulerAngles();
}

void Human::AddForceContinueToAnim(Vector2 force) {
  if (_animationComponent) _animationComponent->AddContinueForceToAnimBody(force);
}

void Human::HandleEventResetDataLevel(const EventParam&) { Reset(); }

HumanState Human::humanState() const {
  return _animationComponent ? _animationComponent->humanState : HumanState::Idle;
}

bool Human::Exceeds(Vector2 velocity) const {
  // With a limit of 10, (9, 9) survives although its total speed is about 12.7, while (10, 0)
  // kills.
  return std::fabs(velocity.x) >= forceCanSuffer || std::fabs(velocity.y) >= forceCanSuffer;
}

}  // namespace game
