#pragma once

#include "shooting/projectiles/bullet_base_d2d.h"
#include "util/color.h"

#include <vector>

namespace game {

/// The bouncing bomb: it explodes at each of its first bounceAmount contacts and bounces on in between, never
/// slower than minBounceForce, and rests after the last one.
class BulletBounceD2D : public BulletBaseD2D {
 public:
  GAME_COMPONENT(BulletBounceD2D)

  /// Nothing to reset: the count is refilled by every launch.
  void Reset() override {}
  /// The base launch with all bounces left.
  void Fire(Vector2 direction, float force) override;
  /// Any physical contact, whatever it touched, explodes at the first contact point.
  void OnCollisionEnter2D(const Collision2D& collision) override;
  /// One bounce used: the hole at EXPLODEPOS, the blast around the bomb, and on with at least minBounceForce;
  /// the last bounce puts it to rest. Nothing once no bounce is left.
  void Explode(Vector3 explodePos) override;
  /// Speeds the projectile up to MINBOUNCEFORCE along its flight when it is slower.
  void CheckMinBounceForce(float minBounceForce);

  int bounceAmount = 3;
  int cachedBounceAmount = 0;
  /// Kept with the authored data; nothing reads it.
  std::vector<Color> colorBounce;
  /// World units per second a bounce leaves with at least.
  float minBounceForce = 0.0f;
};

}  // namespace game
