#pragma once

#include "feedback/physic_component_base.h"

namespace game {

/// A projectile's body and collider; by default its nose (the X axis)
/// follows the flight every physics step.
class BulletPhysicComponent : public PhysicComponentBase {
 public:
  GAME_COMPONENT(BulletPhysicComponent)

  /// Turns the X axis along the velocity when useDirectionFollowVelocity.
  void FixedUpdate() override;

  bool useDirectionFollowVelocity = true;
};

}  // namespace game
