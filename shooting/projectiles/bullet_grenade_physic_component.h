#pragma once

#include "feedback/bullet_physic_component.h"

namespace game {

/// A grenade's body: it tumbles as the physics turns it, its nose never set along the flight; only a turn about
/// the Y axis is taken back every physics step.
class BulletGrenadePhysicComponent : public BulletPhysicComponent {
 public:
  GAME_COMPONENT(BulletGrenadePhysicComponent)

  /// Keeps the local Y rotation at 0, X and Z as the physics leaves them.
  void FixedUpdate() override;
};

}  // namespace game
