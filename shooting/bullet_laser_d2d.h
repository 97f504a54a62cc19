#pragma once

#include "platform/render/texture.h"
#include "shooting/bullet_base_d2d.h"

#include <memory>

namespace game {

/// The laser: no flight at all. A shot cuts a straight band through every destructible sprite, from the player's
/// muzzle; the projectile never explodes and stays awake until a level reset rests it.
class BulletLaserD2D : public BulletBaseD2D {
 public:
  GAME_COMPONENT(BulletLaserD2D)

  /// Cuts from muzzlePos to normalised DIRECTION x FORCE, taken as a world point (not added to the muzzle).
  void Fire(Vector2 direction, float force) override;
  /// Never explodes.
  void Explode(Vector3 /*explodePos*/) override {}
  void ExplodeImediatly() override {}

  /// The X and Y of the player's muzzle; the laser's own position when there is no player.
  Vector2 muzzlePos() const;

  /// World units across the band.
  float thickness = 0.3f;
  /// The band's profile across (its middle column); null for hard edges.
  std::shared_ptr<const Texture2D> shape;
};

}  // namespace game
