#pragma once

#include "core/event_param.h"
#include "feedback/sound_name.h"
#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "platform/scene/routine.h"
#include "util/vector.h"

namespace game {

class BulletFXComponent;
class BulletPhysicComponent;
class D2DExplosionHDX;
class SceneObject;
class Tween;

/// Every projectile: pushed off when fired, routed by what it touches,
/// exploding (sound, hole and blast, vibration, effect) and then dormant in
/// its pool until the next shot takes it. The kinds of gun override the
/// virtual operations, which are listed in their slot order.
class BulletBaseD2D : public Component {
 public:
  GAME_COMPONENT(BulletBaseD2D)

  /// Seconds a fired projectile flies before it explodes by itself.
  static constexpr float LIFETIME = 8.0f;

  /// Position (x, y, 0) and local rotation (Euler degrees).
  void SetInfo(Vector3 startPos, Vector3 startRot);
  /// The character firing this projectile: none of its colliders (body, limbs, gun, enabled or not) is ever
  /// touched by the projectile's. Its blast still reaches them. Children this projectile spawns take it on.
  void SetShooter(SceneObject* shooter);
  /// The character that fired this projectile; null when none was set.
  SceneObject* shooter() const { return shooter_.Get(); }

  /// The first physics step after a launch: a projectile whose start lies inside a carved outline meets it.
  void FixedUpdate() override;

  /// Wakes (true: physics on, model shown) or puts to rest (false: static, hidden, effects off).
  virtual void EnableBullet(bool enable);
  /// Explodes at the own position; no routing calls it.
  virtual void HandleCollideWithBombMap(Collider2D& collider);
  /// Sound, hole and blast at EXPLODEPOS, vibration, rest, effect.
  virtual void Explode(Vector3 explodePos);
  /// Explode at the own position.
  virtual void ExplodeImediatly();
  virtual void PlayExplodeSound();
  /// Trigger contact: ground, human, bomb, non-destructible, in that order.
  void OnTriggerEnter2D(Collider2D& collider) override;
  /// Physical contact, routed in the same order.
  void OnCollisionEnter2D(const Collision2D& collision) override;
  /// Once, when the pool creates the projectile; empty here.
  virtual void Init() {}
  /// Empty here.
  virtual void Reset() {}
  /// An impulse of FORCE along DIRECTION (normalised), the trail, a fresh lifetime timer.
  virtual void Fire(Vector2 direction, float force);
  virtual void HandleCollideWithNonDestructibleObject(Collider2D& collider);
  virtual void HandleCollideWithHuman(Collider2D& collider);
  virtual void HandleCollideWithGround(Collider2D& collider);
  virtual void HandleCollideWithBomb(Collider2D& collider);
  virtual void HandleCollideWithNonDestructibleObject(const Collision2D& collision);
  virtual void HandleCollideWithHuman(const Collision2D& collision);
  virtual void HandleCollideWithGround(const Collision2D& collision);
  virtual void HandleCollideWithBomb(const Collision2D& collision);

  /// After DELAY seconds of game time, explodes where it is, unless it was
  /// destroyed, put to rest or has exploded meanwhile.
  static Routine ExplodeWithDelay(Ref<BulletBaseD2D> self, float delay);

  Ref<BulletPhysicComponent> _physicComponent;
  Ref<BulletFXComponent> _fxComponent;
  /// In flight (not dormant).
  bool isActive = false;
  /// The visible model, hidden while dormant.
  Ref<SceneObject> _rendererObject;
  RoutineHandle explodeWithDelayCO;
  Ref<D2DExplosionHDX> explosion;
  Vector3 cachedVector3;
  Vector2 cachedVector2;
  SoundName bulletExplosionSoundName = SoundName::BulletExplode;
  /// Exploded since it was last woken.
  bool hasExploded = true;

 protected:
  /// Gives CHILD, spawned by this projectile, the same shooter.
  void PassShooterTo(BulletBaseD2D& child) const;
  /// The spin some kinds show in flight: MODEL's local Z rotation turns to CACHEDROTZ + 30 (flying left) or - 30,
  /// which is stored back, every 0.04 s, adding the same turn again on every repetition, forever.
  static Tween SpinModel(const Ref<SceneObject>& model, float& cachedRotZ, bool isFlyToLeft);

 private:
  // Meets the outlined solid (carved ground, cut planks) the projectile's start lies in, if any.
  void MeetSolidAtStart();

  Ref<SceneObject> shooter_;
  // Set by a launch, cleared at the next physics step, which checks where the projectile starts.
  bool startUnchecked_ = false;
};

}  // namespace game
