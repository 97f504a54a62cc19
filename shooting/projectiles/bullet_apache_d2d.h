#pragma once

#include "platform/tween/tween.h"
#include "shooting/projectiles/bullet_base_d2d.h"

namespace game {

class BulletApacheChild;

/// The splitting rocket: it spins in flight and, a moment after launch, bursts into a fan of small rockets that
/// opens upwards, exploding where it split.
class BulletApacheD2D : public BulletBaseD2D {
 public:
  GAME_COMPONENT(BulletApacheD2D)

  /// Seconds of real time from launch to the split.
  static constexpr float DETACH_DELAY = 0.8f;
  /// Launch force of each child.
  static constexpr float CHILD_FORCE = 4.0f;

  /// The base launch, the spin, and a split DETACH_DELAY later in place of any pending one.
  void Fire(Vector2 direction, float force) override;
  /// Forgets the spin's end, so the next spin starts from 0.
  void Reset() override;
  /// The children, launched along (4 vx, vy + 15 i) from here, then the rocket's own explosion.
  void Detach();
  Tween RotateIcon(bool isFlyToLeft);

  int detachBulletAmount = 3;
  /// The child made last.
  Ref<BulletApacheChild> cachedBullet;
  /// The children's template.
  Ref<BulletApacheChild> bulletApacheChild;
  Tween rotateTween;
  /// The pending split.
  RoutineHandle detachCO;
  /// Where the spin last ended, in degrees.
  float cachedRotZ = 0.0f;
  Vector3 cachedRendererRot;
};

}  // namespace game
