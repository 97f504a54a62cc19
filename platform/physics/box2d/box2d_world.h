#pragma once

// The one door from the physics components into the Box2D back end. It names
// no Box2D type: the back end's state stays in box2d_world.cpp, and the
// components only ever hold opaque pointers to it.

#include "platform/physics/physics2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody2d.h"
#include "util/rect.h"
#include "util/vector.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace game {

class Collider2D;
class Component;
class HingeJoint2D;
class Joint2D;

namespace detail {

struct BodyState;
struct ColliderState;
struct JointState;

/// The world's settings that need no Box2D call to read or change.
struct WorldSettings {
  int velocityIterations = PHYSICS_VELOCITY_ITERATIONS;
  int positionIterations = PHYSICS_POSITION_ITERATIONS;
  bool queriesHitTriggers = true;
  /// Bit B of row A is set while layers A and B collide.
  std::array<std::uint32_t, 32> collisionMatrix{};
  int steps = 0;
};

/// The back end: the one place with access to the components' private physics
/// state. Every call on a component without physics state (no world, disabled)
/// does nothing or answers the component's kept value.
class PhysicsAccess {
 public:
  using Impl = PhysicsWorld::Impl;

  // ---- the world ----

  static Impl* NewWorld();
  /// Takes the bodies, colliders and joints from their components, which stay inert, then frees the world.
  static void DeleteWorld(Impl* world);
  static void Step(Impl& world, float seconds);
  /// A fresh world holding what WORLD held, in a canonical order (see PhysicsWorld::Rebuild); frees WORLD.
  static Impl* RebuildWorld(Impl* world);
  /// Every body of the world, in the world's order.
  static std::vector<PhysicsBodySnapshot> Snapshot(const Impl& world);
  static WorldSettings& SettingsOf(const PhysicsWorld& world);
  static Vector2 Gravity(const Impl& world);
  static void SetGravity(Impl& world, Vector2 gravity);
  /// Bodies, the static ones of colliders without a Rigidbody2D included.
  static int BodyCount(const Impl& world);
  static int MovingBodyCount(const Impl& world, float linearSpeed, float angularSpeed, float floorY);
  static float LowestStaticY(const Impl& world);
  static int OverlapCircle(Impl& world, Vector2 point, float radius, std::span<Collider2D*> results, int layerMask);
  static RaycastHit2D Raycast(Impl& world, Vector2 origin, Vector2 direction, float distance, int layerMask);

  // ---- bodies ----

  static void CreateBody(Rigidbody2D& rb);
  static void DestroyBody(Rigidbody2D& rb);
  /// Gives the body the component's type, mass and the other settings below.
  static void ApplyBodyType(Rigidbody2D& rb);
  static void ApplyMass(Rigidbody2D& rb);
  static void ApplyGravityScale(Rigidbody2D& rb);
  static void ApplyDrags(Rigidbody2D& rb);
  static void ApplyFreezeRotation(Rigidbody2D& rb);
  static void ApplyDetectionMode(Rigidbody2D& rb);
  static void ApplyVelocity(Rigidbody2D& rb);
  static void ApplyAngularVelocity(Rigidbody2D& rb);

  static float Mass(const Rigidbody2D& rb);
  static float Inertia(const Rigidbody2D& rb);
  static Vector2 Velocity(const Rigidbody2D& rb);
  static float AngularVelocity(const Rigidbody2D& rb);
  static Vector2 PointVelocity(const Rigidbody2D& rb, Vector2 worldPoint);
  static Vector2 Position(const Rigidbody2D& rb);
  static float Rotation(const Rigidbody2D& rb);
  static Vector2 WorldCenterOfMass(const Rigidbody2D& rb);
  /// Teleports the body (its transform was moved already) and wakes it; MoveTo keeps the angle, TurnTo the position.
  static void MoveTo(Rigidbody2D& rb, Vector2 position);
  static void TurnTo(Rigidbody2D& rb, float degrees);
  /// A vector in the body's axes turned into world axes; unchanged without a body.
  static std::optional<Vector2> WorldVector(const Rigidbody2D& rb, Vector2 local);

  static void AddForce(Rigidbody2D& rb, Vector2 force, ForceMode2D mode);
  static void AddForceAtPosition(Rigidbody2D& rb, Vector2 force, Vector2 worldPosition, ForceMode2D mode);
  static void AddTorque(Rigidbody2D& rb, float torque, ForceMode2D mode);
  static bool IsAwake(const Rigidbody2D& rb);
  static void SetAwake(Rigidbody2D& rb, bool awake);

  // ---- colliders ----

  static void AttachCollider(Collider2D& c);
  static void DetachCollider(Collider2D& c);
  static void RebuildAll(Collider2D& c);
  static void RebuildParts(Collider2D& c, std::span<const int> parts);
  static void ApplyTrigger(Collider2D& c);
  /// Also recomputes the mass of the attached body.
  static void ApplyDensity(Collider2D& c);
  static void ApplyFriction(Collider2D& c);
  static void ApplyBounciness(Collider2D& c);
  /// The attached body's component; null when the collider is static or has no state.
  static Rigidbody2D* AttachedBody(const Collider2D& c);
  static bool HasState(const Collider2D& c);
  /// World bounding box of the shapes; nothing when there are none.
  static std::optional<Rect> Bounds(const Collider2D& c);
  static bool OverlapPoint(const Collider2D& c, Vector2 worldPoint);
  static int ShapeCount(const Collider2D& c);
  /// See Physics2D::IgnoreCollision.
  static void IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore);
  static bool CollisionIgnored(const Collider2D& a, const Collider2D& b);

  // ---- joints ----

  /// Makes the joint now, or queues it until its bodies exist.
  static void RequestJoint(Joint2D& j);
  static void DestroyJoint(Joint2D& j);
  static void ApplyHingeUseLimits(HingeJoint2D& h);
  static void ApplyHingeLimits(HingeJoint2D& h);
  static void ApplyHingeUseMotor(HingeJoint2D& h);
  static void ApplyHingeMotor(HingeJoint2D& h);
  static float HingeAngle(const HingeJoint2D& h);

  /// The back end's own helpers, defined with the Box2D state they work on.
  struct Internals;
};

}  // namespace detail
}  // namespace game
