#pragma once

#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "util/vector.h"

namespace game {

class Collider2D;
class Rigidbody2D;

/// The main body and collider of a character, and the pushes it takes.
class PhysicComponentBase : public Component {
 public:
  /// An impulse of DIRECTION (normalised) times FORCE on the main body.
  virtual void PushForce(Vector2 direction, float force);
  /// An impulse of FORCE on the main body.
  virtual void PushForce(Vector2 force);

  /// Main collider on and body dynamic, or collider off and body static.
  void EnablePhysic(bool enable);
  /// Stops a moving body: velocities and drags back to 0; a static body is left alone.
  void Reset();
  /// Puts the main body (and the colliders on it) into the simulation or takes it out (Rigidbody2D::SetSimulated).
  void EnableSimulation(bool enable);
  Vector2 GetCurrentVelocity() const;

  Ref<Collider2D> _collider;
  Ref<Rigidbody2D> _rb2D;
  Vector3 cachedVector3;

 protected:
  PhysicComponentBase() = default;
  PhysicComponentBase(const PhysicComponentBase& other);
};

}  // namespace game
