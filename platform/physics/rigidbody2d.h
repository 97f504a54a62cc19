#pragma once

#include "platform/scene/component.h"
#include "util/vector.h"

namespace game {

namespace detail {
class PhysicsAccess;
struct BodyState;
}  // namespace detail

/// Dynamic bodies move under forces and contacts; kinematic ones move only by
/// their velocity; static ones never move by physics.
enum class RigidbodyType2D { Dynamic, Kinematic, Static };

/// Force: applied over the next world step (newtons). Impulse: an immediate
/// change of momentum (newton-seconds).
enum class ForceMode2D { Force, Impulse };

/// Continuous detection keeps fast bodies (projectiles) from passing through
/// thin colliders between two steps.
enum class CollisionDetectionMode2D { Discrete, Continuous };

/// A body of the physics world on its scene object. The colliders on the object
/// and on its children (down to children with a Rigidbody2D of their own) are
/// attached to it. The body and the object's transform follow each other: a
/// transform moved by game code moves the body before the next step, and after
/// each step the transform takes the body's world pose (with parents respected).
///
/// Values set while there is no body (object inactive, no world) are kept and
/// given to the body when it is made. A copy (Instantiate) copies the settings
/// and the current motion and makes its own body when it is enabled.
///
/// Setters and forces refuse NaN and infinite values, and SetMass a mass that
/// is not above 0: they log a warning and change nothing.
class Rigidbody2D final : public Component {
 public:
  GAME_COMPONENT_INLINE(Rigidbody2D)
  Rigidbody2D() = default;
  Rigidbody2D(const Rigidbody2D& other);
  ~Rigidbody2D() override;

  void OnEnable() override;
  void OnDisable() override;
  bool runsFrameSteps() const override { return false; }

  RigidbodyType2D bodyType() const { return type_; }
  void SetBodyType(RigidbodyType2D type);
  bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }

  /// Kilograms. With automatic mass, the colliders' area times their density.
  float mass() const;
  /// The mass used while automatic mass is off (it is kept, and ignored, while it is on).
  void SetMass(float mass);
  bool useAutoMass() const { return useAutoMass_; }
  void SetUseAutoMass(bool automatic);
  /// Rotational inertia about the centre of mass (kg m^2).
  float inertia() const;

  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  /// Linear damping per second.
  float drag() const { return drag_; }
  void SetDrag(float drag);
  /// Angular damping per second.
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool freeze);
  CollisionDetectionMode2D collisionDetectionMode() const { return detection_; }
  void SetCollisionDetectionMode(CollisionDetectionMode2D mode);

  /// World units per second.
  Vector2 velocity() const;
  void SetVelocity(Vector2 velocity);
  /// Degrees per second, counter-clockwise.
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  /// Velocity of the body at a world point (rotation included).
  Vector2 GetPointVelocity(Vector2 worldPoint) const;

  /// World position of the body's origin (its object's position).
  Vector2 position() const;
  /// Moves the body and its transform at once (a teleport).
  void SetPosition(Vector2 position);
  /// World angle in degrees.
  float rotation() const;
  void SetRotation(float degrees);
  Vector2 worldCenterOfMass() const;

  void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
  /// FORCE given in the body's local axes (its X axis is the object's right()).
  void AddRelativeForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddForceAtPosition(Vector2 force, Vector2 worldPosition, ForceMode2D mode = ForceMode2D::Force);
  /// Counter-clockwise torque (N m, or N m s for an impulse).
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

  bool IsAwake() const;
  bool IsSleeping() const { return !IsAwake(); }
  void WakeUp();
  void Sleep();

  /// Whether the body takes part in the simulation when it is enabled (true by default). A body that is not
  /// simulated has no body in the world, and neither have the colliders attached to it: it is neither moved nor
  /// touched, and queries do not find it. Its settings and motion are kept for when it is simulated again.
  bool simulated() const { return simulated_; }
  void SetSimulated(bool simulated);
  /// Whether the body exists in a world now (simulated, enabled, active, a world current).
  bool inWorld() const { return state_ != nullptr; }

 private:
  friend class detail::PhysicsAccess;

  RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
  float mass_ = 1.0f;
  bool useAutoMass_ = false;
  float gravityScale_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool freezeRotation_ = false;
  CollisionDetectionMode2D detection_ = CollisionDetectionMode2D::Discrete;
  bool simulated_ = true;
  // Motion kept while there is no body, handed to the body when it is made.
  Vector2 velocity_;
  float angularVelocity_ = 0.0f;
  detail::BodyState* state_ = nullptr;
};

}  // namespace game
