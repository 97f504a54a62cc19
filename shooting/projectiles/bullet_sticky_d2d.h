#pragma once

#include "platform/tween/tween.h"
#include "shooting/projectiles/bullet_base_d2d.h"

namespace game {

class StickComponent;

/// The sticky bomb: it spins in flight, sticks to the first solid thing its trigger touches (ground, platform,
/// bomb or human), rides along with it, swells and explodes about 0.8 s after the touch.
class BulletStickyD2D : public BulletBaseD2D {
 public:
  GAME_COMPONENT(BulletStickyD2D)

  /// Seconds of real time from the touch to the start of the swell.
  static constexpr float SWELL_DELAY = 0.3f;
  /// Seconds of the swell.
  static constexpr float SWELL_DURATION = 0.5f;
  /// The model's scale at the end of the swell, against its own.
  static constexpr float SWELL_SCALE = 1.5f;

  /// Reset first, then the base operation.
  void EnableBullet(bool enable) override;
  /// Remembers the model's scale.
  void Init() override;
  /// The base launch, the own rotation back to zero, and the spin.
  void Fire(Vector2 direction, float force) override;
  /// The model's scale back, the spin's end forgotten, unstuck.
  void Reset() override;
  /// A touch of a collider that is not a trigger sticks (in place of the base routing).
  void OnTriggerEnter2D(Collider2D& collider) override;
  /// Sticks to COLLIDER; no routing calls it.
  void HandleCollideWithBombMap(Collider2D& collider) override;

  /// Unless stuck already: stops the spin, sticks to COLLIDER and swells.
  void StartExplode(Collider2D& collider);
  /// After SWELL_DELAY, the model swells to SWELL_SCALE in SWELL_DURATION; then the base explosion where it is.
  void ScaleUpThenExplode();
  Tween RotateIcon(bool isFlyToLeft);

  /// Kept with the authored data; the swell's timing is fixed.
  float delayExplode = 0.8f;
  Vector3 originRendererScale = Vector3::one();
  Tween rotateTween;
  Ref<StickComponent> stick;
  /// Where the spin last ended, in degrees.
  float cachedRotZ = 0.0f;
  Vector3 cachedRendererRot;
};

}  // namespace game
