#pragma once

#include "platform/tween/tween.h"
#include "shooting/projectiles/bullet_base_d2d.h"

namespace game {

/// One of the small rockets a splitting rocket leaves behind: spinning, exploding on contact only (it is never
/// woken, so the lifetime timer leaves it alone), and gone a second after its explosion.
class BulletApacheChild : public BulletBaseD2D {
 public:
  GAME_COMPONENT(BulletApacheChild)

  /// Seconds of real time between the explosion and the destruction of the child.
  static constexpr float DESTROY_DELAY = 1.0f;

  /// The base explosion, then the child's own object destroyed DESTROY_DELAY later.
  void Explode(Vector3 explodePos) override;
  /// The base launch and the spin.
  void Fire(Vector2 direction, float force) override;
  Tween RotateIcon(bool isFlyToLeft);

  Tween rotateTween;
  /// Where the spin last ended, in degrees.
  float cachedRotZ = 0.0f;
  Vector3 cachedRendererRot;
};

}  // namespace game
