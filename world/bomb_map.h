#pragma once

#include "feedback/d2d_explosion_hdx.h"
#include "platform/base/object.h"
#include "platform/scene/routine.h"
#include "util/vector.h"
#include "world/object_base.h"

namespace game {

class BulletFXComponent;
class Collider2D;
class ExplodeComponent;
class PhysicComponentBase;
class SpriteRenderer;
struct Collision2D;

/// A map bomb: a small loose body that a projectile's touch, a hard enough
/// knock or another blast sets off. It hops, and 0.3 s of game time later
/// explodes where it was set off, then hides until the level builder places
/// it again. Explosions only happen while the game is being played.
class BombMap : public ObjectBase, public BlastFuse {
 public:
  GAME_COMPONENT(BombMap)
  BombMap() = default;
  // Out of line, where the targets of the Refs are complete, so kinds made elsewhere can be copied.
  BombMap(const BombMap& other);

  /// Game seconds between being set off and the explosion.
  static constexpr float EXPLODE_DELAY_SECONDS = 0.3f;
  /// Impulse of the hop a bomb makes when set off. On a bomb heavy enough not to be thrown far by a blast beside it,
  /// it lifts the body a millimetre or two: what the player sees hop is the picture (_hopHeight).
  static constexpr float HOP_FORCE = 0.5f;

  /// Lifts the picture along its hop while a delayed explosion is pending.
  void Update() override;

  /// Tests the bomb's own speed, the speed of the touch and the other body's
  /// speed, then whether the other is a projectile.
  void OnCollisionEnter2D(const Collision2D& collision) override;
  /// A projectile passing through sets the bomb off.
  void OnTriggerEnter2D(Collider2D& other) override;

  /// The map-object reset and hiding, and any pending explosion cancelled.
  void HandleEventResetDataLevel(const EventParam& param) override;
  /// Shown with its body dynamic and colliding, or hidden with the body static and the collider off.
  void Enable(bool enable) override;
  /// Motion stopped, ready to explode again, back to its start pose.
  void Reset() override;

  /// First placement by the level builder at POS (local); tags it as solid scenery, which blasts look for.
  void Init(Vector3 pos);
  /// Moves it to POS (local), its new start position.
  void SetPosition(Vector3 pos);
  /// Sets the bomb off: a hop now and, EXPLODE_DELAY_SECONDS of game time
  /// later, the explosion at the position it has now. A bomb already set off starts its wait again.
  void ExplodeWithDelay() override;
  /// The effect, the explosion at EXPLODEPOS (world) and hiding; nothing unless the game is being played.
  void Explode(Vector2 explodePos);
  /// Sets the bomb off when FORCE (a speed, world units per second) reaches
  /// _forceCanSuffer in either axis.
  void CheckExplode(Vector2 force);
  /// A delayed explosion is pending.
  bool isSetOff() const { return static_cast<bool>(_explodeCO); }

  Ref<BulletFXComponent> _fXComponent;
  Ref<PhysicComponentBase> _physicComponent;
  /// Speed per axis (world units per second) at or above which a touch sets the bomb off; set with the template.
  float _forceCanSuffer = 6.0f;
  Ref<ExplodeComponent> _explodeComponent;
  Ref<SpriteRenderer> _renderer;
  /// Set with the template: the object carrying _renderer, a child of the bomb, which hops.
  Ref<Transform> _picture;
  /// Set with the template: world units the picture rises at the top of its hop.
  float _hopHeight = 0.0f;
  /// Game seconds since the last setting-off, while the picture hops.
  float _hopTime = 0.0f;
  Vector3 _startPos;
  Vector3 _startRot;
  /// Direction of the last hop.
  Vector2 _cachedVector2;
  RoutineHandle _explodeCO;

 private:
  Routine ExplodeAfterDelay(Vector2 explodePos);
};

}  // namespace game
