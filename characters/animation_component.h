#pragma once

#include "characters/human_state.h"
#include "core/event_param.h"
#include "core/subscription_list.h"
#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "util/vector.h"

#include <string>

namespace game {

class Animator;
class Collider2D;
class RagDollComponent;
class Rigidbody2D;
class SceneObject;

/// A human's look: the standing and the animated-and-ragdoll visuals, the animation player, the state, the gun
/// that is thrown away on death and the ragdoll that takes over then.
class AnimationComponent : public Component {
 public:
  /// Records the gun's local pose in the hand, which every ResetGun restores.
  void Awake() override;
  /// Registers for ResetDataLevel; kinds that register more call this first.
  void OnEnable() override;
  void OnDisable() override;

  /// Puts the gun back in the hand.
  virtual void HandleEventResetDataLevel(const EventParam& param);
  /// Dead: the gun flies and the ragdoll takes over; Win: celebrates; Idle: stands with the gun in hand.
  virtual void ChangeHumanState(HumanState state);
  /// Standing visual shown, animated visual hidden.
  virtual void SetIdleState();
  virtual void EnableDodgeCollider(bool enable) = 0;
  /// Standing visual shown, animated visual hidden, the animation player on and given ANIMATORTRIGGERKEY.
  virtual void SetWinState(const std::string& animatorTriggerKey);
  /// Animated visual shown as a limp ragdoll, the animation player off.
  virtual void SetDieState();
  /// Gun back in the hand, limbs back at their recorded poses.
  virtual void ResetState();
  /// What the character does when the level ends with it alive.
  virtual void PlayAnimEndLevel() = 0;

  /// Detaches the gun where it is, lifts it by 0.5 world units and throws it up with a whole-number force from
  /// 50 to 80 (applied over the next physics step).
  void ThrowGun();
  /// Gun collider on and both gun bodies dynamic, or collider off and both static.
  void EnableGunPhysic(bool enable);
  /// Gun physics off, the gun back in the hand at its recorded local pose.
  void ResetGun();
  /// Both visuals hidden.
  void DisableVisual();
  /// Puts the gun's bodies into the simulation or takes them out (Rigidbody2D::SetSimulated).
  void SimulateGun(bool simulated);
  /// An impulse of FORCE on the ragdoll's torso.
  void AddContinueForceToAnimBody(Vector2 force);
  void EnableAnimation(bool enable);
  /// Gives the animation player the trigger KEY.
  void ChangeAnimState(const std::string& key);

  Ref<Animator> _animator;
  HumanState humanState = HumanState::Idle;
  Ref<SceneObject> normalRenderObject;
  Ref<SceneObject> animAndRagdollRenderObject;
  Ref<RagDollComponent> _ragDollComponent;
  Ref<Transform> gunTransform;
  Ref<Transform> gunParentTransform;
  Ref<Rigidbody2D> gunRigidBody;
  Ref<Rigidbody2D> gunRigidBodyFake;
  Ref<Collider2D> gunCollider;
  Vector3 startGunLocalPos;
  Vector3 startGunLocalRot;
  /// A thrown gun keeps its world size away from the hand; back in the hand it takes its own again.
  Vector3 startGunLocalScale{1.0f, 1.0f, 1.0f};
  /// The pose of the gun's second body on the gun: a thrown gun's weld gives a little, and the reset takes it back.
  Vector3 startGunFakeLocalPos;
  Vector3 startGunFakeLocalRot;
  /// Scratch; after ThrowGun it holds the force the gun was thrown with.
  Vector3 cachedVector3;

 protected:
  AnimationComponent() = default;
  AnimationComponent(const AnimationComponent& other);
  /// Shows one of the two visuals: the standing one (true) or the animated-and-ragdoll one.
  void ShowVisual(bool standing);

 protected:
  /// The bus handlers registered while enabled.
  SubscriptionList subscriptions_;
};

}  // namespace game
