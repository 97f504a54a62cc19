#pragma once

#include "characters/human_state.h"
#include "core/event_param.h"
#include "core/subscription_list.h"
#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "util/vector.h"

namespace game {

class AnimationComponent;
class HumanFXComponent;
class HumanPhysicComponent;

/// What every human shares, above all how it dies: by moving too fast while the level is played, or by being hit
/// too hard, once the level has settled. The player and the enemies derive from it.
class Human : public Component {
 public:
  /// Registers Reset for ResetDataLevel; kinds of human may replace this step entirely, registering
  /// into the same list.
  void OnEnable() override;
  /// Removes whatever the enabling registered.
  void OnDisable() override;
  /// Death by speed: while playing and settled, a speed of forceCanSuffer or more along either axis kills.
  void Update() override;

  /// Once per life: blood, the gun thrown, the ragdoll carrying on the body's motion, physics off, the death sound.
  virtual void Death();
  /// The push of a direct hit: away from BULLETEXPLODEPOS, growing with the distance from it (world units) over
  /// BULLETEXPLODERADIUS, so a human exactly at the hit point gets none. Nothing once dead.
  virtual void GetBulletAffect(Vector3 bulletExplodePos, float bulletExplodeRadius, float bulletAffectForce);
  /// Death by impact: once settled, also before play starts, a contact whose relative speed along either axis
  /// reaches forceCanSuffer kills.
  void OnCollisionEnter2D(const Collision2D& collision) override;
  virtual void EnableFXBlood(bool enable);
  /// Takes part in the level (reset to its start pose) or leaves it with both visuals hidden.
  virtual void Enable(bool enable);
  /// Back to an alive, idle human at its start pose with the gun in hand.
  virtual void Reset();
  /// Places the human at POS (local position) and records it, with the current local rotation, as the pose every
  /// reset restores; GROUNDCENTERPOS does not move it.
  virtual void InitTransform(Vector3 pos, Vector3 groundCenterPos);

  /// An impulse of FORCE on the ragdoll's torso.
  void AddForceContinueToAnim(Vector2 force);
  /// Calls Reset: the level is starting over.
  void HandleEventResetDataLevel(const EventParam& param);
  HumanState humanState() const;

  Ref<HumanPhysicComponent> _physicComponent;
  Ref<AnimationComponent> _animationComponent;
  Ref<HumanFXComponent> _fxComponent;
  /// World units per second, per axis.
  float forceCanSuffer = 0.0f;
  bool isActive = false;
  bool isDie = false;
  Vector3 _startPos;
  Vector3 _startRot;
  /// The body's velocity at death (x, y, 0).
  Vector3 cachedVector3;

 protected:
  Human() = default;
  Human(const Human& other);
  /// True when VELOCITY reaches forceCanSuffer along either axis.
  bool Exceeds(Vector2 velocity) const;

 protected:
  /// The bus handlers registered while enabled.
  SubscriptionList subscriptions_;
};

}  // namespace game
