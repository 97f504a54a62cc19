#pragma once

#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "util/vector.h"

namespace game {

class Rigidbody2D;

namespace detail {
class PhysicsAccess;
struct JointState;
}  // namespace detail

/// Base of the joints. A joint ties the Rigidbody2D on its own object to the
/// connected body, or to a fixed point of the world when there is none. The
/// joint exists while the component is enabled and both bodies exist; a
/// setter remakes it at once.
///
/// Anchors: anchor() is in the own object's local space; connectedAnchor() is
/// in the connected object's local space (world space without a connected
/// body). With automatic configuration on, connectedAnchor is computed each
/// time the joint is made so that both anchors meet where the own anchor is;
/// switching it off keeps the last computed value, so the joint then holds the
/// bodies where they were when it was configured.
///
/// Setters refuse NaN and infinite values (anchors, limits, motor, spring):
/// they log a warning and change nothing.
class Joint2D : public Component {
 public:
  Joint2D() = default;
  Joint2D(const Joint2D& other);
  ~Joint2D() override;

  void OnEnable() override;
  void OnDisable() override;
  bool runsFrameSteps() const override { return false; }

  Rigidbody2D* connectedBody() const { return connectedBody_.Get(); }
  void SetConnectedBody(Rigidbody2D* body);
  Vector2 anchor() const { return anchor_; }
  void SetAnchor(Vector2 anchor);
  Vector2 connectedAnchor() const { return connectedAnchor_; }
  /// Sets the connected anchor; automatic configuration is turned off, as the value would be replaced otherwise.
  void SetConnectedAnchor(Vector2 anchor);
  bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
  void SetAutoConfigureConnectedAnchor(bool automatic);
  /// Whether the two connected bodies collide with each other (off by default).
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool enable);

  /// The body on the joint's own object.
  Rigidbody2D* attachedRigidbody() const;
  /// Whether the physics joint exists now.
  bool isConnected() const { return state_ != nullptr; }

 protected:
  /// Remakes the physics joint when it exists or is due.
  void Remake();

 private:
  friend class detail::PhysicsAccess;

  Ref<Rigidbody2D> connectedBody_;
  // Set when a connected body was given, so that its destruction does not
  // silently turn the joint into a joint to the world.
  bool hasConnectedBody_ = false;
  Vector2 anchor_;
  Vector2 connectedAnchor_;
  bool autoConfigure_ = true;
  // Whether connectedAnchor_ holds a computed or given value; switching the
  // automatic configuration off before the joint was ever made still
  // computes it once.
  bool configured_ = false;
  bool enableCollision_ = false;
  detail::JointState* state_ = nullptr;
};

/// Limits of a hinge, in degrees, relative to the angle between the bodies when the joint was made.
struct JointAngleLimits2D {
  float min = 0.0f;
  float max = 0.0f;
};

/// Motor of a hinge: target speed in degrees per second, torque limit in N m.
struct JointMotor2D {
  float motorSpeed = 0.0f;
  float maxMotorTorque = 10000.0f;
};

}  // namespace game
