#pragma once

#include "platform/physics/physics2d.h"
#include "shooting/projectiles/bullet_base_d2d.h"

#include <vector>

namespace game {

/// The digger: it flies on through the ground, cutting one hole at each contact with sizes from the last entry
/// of explodeSizes down to the first, and ends at the last one. A human, a bomb or solid scenery ends it at once.
class BulletDiggerD2D : public BulletBaseD2D {
 public:
  GAME_COMPONENT(BulletDiggerD2D)

  /// While in flight, looks ahead for something to hit.
  void Update() override;

  /// The base launch with every hole still to cut.
  void Fire(Vector2 direction, float force) override;
  /// One hole of the next size at EXPLODEPOS; the last one also puts the digger to rest.
  void Explode(Vector3 explodePos) override;
  /// A hole of the current size at the own position, ending the digger whatever is left.
  void ExplodeImediatly() override;
  /// The base handling, then the touched body pushed on with the digger's flight.
  void HandleCollideWithBomb(const Collision2D& collision) override;
  /// The base handling, then an enemy's ragdoll pushed on with the digger's flight.
  void HandleCollideWithHuman(Collider2D& collider) override;
  /// The base handling, then the touched body given a part of the digger's flight.
  void HandleCollideWithNonDestructibleObject(Collider2D& collider) override;
  void HandleCollideWithNonDestructibleObject(const Collision2D& collision) override;

  /// The hole's width and height become SIZE.
  void SetExplodeStampSize(float size);
  /// Casts rayRange along the nose; on a hit records the flight and the rotation of that moment.
  bool CheckObjectAhead();

  /// Hole sizes, used from the last entry down to the first.
  std::vector<float> explodeSizes;
  int cachedExplodeCount = 0;
  /// World units the digger looks ahead.
  float rayRange = 1.0f;
  /// The flight when something was last seen ahead: what the digger hands on to what it hits.
  Vector2 cachedCurrentVelocity;
  Vector3 cachedLocalEulerAngle;
  RaycastHit2D cachedHit;
};

}  // namespace game
