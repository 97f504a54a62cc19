/*
 * Drives what a human shows in each state and carries the gun through it. ChangeHumanState is the
 * way in: death detaches and throws the gun, then swaps to the ragdoll, while winning and idling
 * show the standing figure. Awake must run before the first ResetGun, which puts back the pose
 * recorded there. Scene references are optional, and a step whose reference is empty is skipped.
 */
#include "characters/animation_component.h"

#include "characters/rag_doll_component.h"
#include "core/event_dispatcher.h"
#include "platform/base/random.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/animator.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

#include <cmath>

namespace game {
namespace {

constexpr float GUN_LIFT = 0.5f;
constexpr float GUN_THROW_FORCE_MIN = 50.0f;
constexpr float GUN_THROW_FORCE_MAX = 80.0f;

}  // namespace

AnimationComponent::AnimationComponent(const AnimationComponent& other) = default;

void AnimationComponent::Awake() {
  // ResetGun has the same two early exits, so it writes back a pose only where one was recorded
  // here.
  if (!gunTransform) return;
  startGunLocalPos = gunTransform->localPosition();
  startGunLocalRot = gunTransform->localEulerAngles();
  startGunLocalScale = gunTransform->localScale();
  if (!gunRigidBodyFake) return;
  startGunFakeLocalPos = gunRigidBodyFake->transform().localPosition();
  startGunFakeLocalRot = gunRigidBodyFake->transform().localEulerAngles();
}

void AnimationComponent::OnEnable() {
  subscriptions_.Register(this, EventID::ResetDataLevel, &AnimationComponent::HandleEventResetDataLevel);
}

void AnimationComponent::OnDisable() { subscriptions_.RemoveAll(); }

void AnimationComponent::HandleEventResetDataLevel(const EventParam&) { ResetGun(); }

void AnimationComponent::ChangeHumanState(HumanState state) {
  humanState = state;
  switch (state) {
    case HumanState::Die:
      // The gun hangs from the standing visual, so it is detached before SetDieState hides that
      // visual; otherwise it would vanish with it.
      ThrowGun();
      SetDieState();
      break;
    case HumanState::Win:
      EnableGunPhysic(false);
      SetWinState("dancing_win");
      break;
    case HumanState::Idle:
      ResetGun();
      SetIdleState();
      break;
  }
}

void AnimationComponent::SetIdleState() { ShowVisual(true); }

void AnimationComponent::SetWinState(const std::string& animatorTriggerKey) {
  ShowVisual(true);
  EnableAnimation(true);
  ChangeAnimState(animatorTriggerKey);
}

void AnimationComponent::SetDieState() {
  ShowVisual(false);
  if (_ragDollComponent) _ragDollComponent->EnableRagdollState(true);
  // The animation player poses this figure too, so left on it would compete with the ragdoll for
  // the limbs.
  EnableAnimation(false);
}

// Leaves humanState and the choice of visual alone; Human::Reset follows it with a change to Idle,
// which settles both.
void AnimationComponent::ResetState() {
  // The figure starts its moves afresh, so a reused one stands as a new one would.
  if (_animator) _animator->Rebind();
  ResetGun();
  if (_ragDollComponent) _ragDollComponent->ResetState();
}

void AnimationComponent::ThrowGun() {
  if (!gunTransform) return;
  gunTransform->SetParent(nullptr, true);
  gunTransform->Translate({0.0f, GUN_LIFT, 0.0f});
  EnableGunPhysic(true);
  if (!gunRigidBody) return;
  gunRigidBody->SetBodyType(RigidbodyType2D::Dynamic);
  // Rounded down to a whole number: a draw of 63.7 throws with 63. The body must be dynamic by
  // now, since a static one ignores forces.
  cachedVector3 = {0.0f, std::floor(Random::Range(GUN_THROW_FORCE_MIN, GUN_THROW_FORCE_MAX)), 0.0f};
  gunRigidBody->AddForce({cachedVector3.x, cachedVector3.y}, ForceMode2D::Force);
}

void AnimationComponent::EnableGunPhysic(bool enable) {
  if (gunCollider) gunCollider->SetEnabled(enable);
  const RigidbodyType2D type = enable ? RigidbodyType2D::Dynamic : RigidbodyType2D::Static;
  if (gunRigidBody) gunRigidBody->SetBodyType(type);
  if (gunRigidBodyFake) gunRigidBodyFake->SetBodyType(type);
}

void AnimationComponent::ResetGun() {
  EnableGunPhysic(false);
  if (!gunTransform) return;
  if (gunParentTransform) gunTransform->SetParent(gunParentTransform.Get(), false);
  gunTransform->SetLocalEulerAngles(startGunLocalRot);
  gunTransform->SetLocalPosition(startGunLocalPos);
  // Detaching with the world pose kept folds the hand's scale into the gun's own. With a hand
  // scaled by 2, a gun of scale 1 becomes 2 when thrown and would show at 4 back in the hand
  // without this line.
  gunTransform->SetLocalScale(startGunLocalScale);
  if (!gunRigidBodyFake) return;
  gunRigidBodyFake->transform().SetLocalEulerAngles(startGunFakeLocalRot);
  gunRigidBodyFake->transform().SetLocalPosition(startGunFakeLocalPos);
}

void AnimationComponent::SimulateGun(bool simulated) {
  if (gunRigidBody) gunRigidBody->SetSimulated(simulated);
  if (gunRigidBodyFake) gunRigidBodyFake->SetSimulated(simulated);
}

void AnimationComponent::DisableVisual() {
  if (normalRenderObject) normalRenderObject->SetActive(false);
  if (animAndRagdollRenderObject) animAndRagdollRenderObject->SetActive(false);
}

void AnimationComponent::AddContinueForceToAnimBody(Vector2 force) {
  if (_ragDollComponent) _ragDollComponent->AddForceMainBody(force);
}

void AnimationComponent::EnableAnimation(bool enable) {
  if (_animator) _animator->SetEnabled(enable);
}

void AnimationComponent::ChangeAnimState(const std::string& key) {
  if (_animator) _animator->SetTrigger(key);
}

void AnimationComponent::ShowVisual(bool standing) {
  if (normalRenderObject) normalRenderObject->SetActive(standing);
  if (animAndRagdollRenderObject) animAndRagdollRenderObject->SetActive(!standing);
}

}  // namespace game
