#pragma once

#include "platform/physics/physics2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene/engine_hooks.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace game {

namespace detail {
class PhysicsAccess;
}  // namespace detail

/// The 2D physics world (Box2D underneath). Install it in the engine with
/// engine.SetPhysics(&world): each fixed step then
///   1. moves bodies whose transform game code moved since the last step,
///      and rebuilds colliders whose object was rescaled;
///   2. advances the world by one step;
///   3. writes every moving body's pose into its transform, parents before
///      children, so limbs under a moving body stay where their bodies are;
///   4. dispatches the contact and trigger begins of the step, once per pair
///      of colliders however many of their shapes touch: to every active and
///      enabled component of each collider's object and, when the collider's
///      body sits on another object (a parent), of that object too. Handlers
///      may make, move and destroy bodies; begins whose colliders are gone
///      or disabled by then are skipped.
///
/// The newest living world is the current one: components created while it is
/// current live in it. Components still alive when the world is destroyed
/// lose their bodies and colliders and stay inert.
/// One body of the world as it stands, for hashing and for telling two worlds apart.
struct PhysicsBodySnapshot {
  /// The name of the object of the body's Rigidbody2D, or of the collider that has a static body of its own.
  std::string name;
  RigidbodyType2D type = RigidbodyType2D::Static;
  Vector2 position;
  /// Degrees.
  float angle = 0.0f;
  Vector2 velocity;
  /// Degrees per second.
  float angularVelocity = 0.0f;
  bool awake = false;
  /// Box2D shapes on the body.
  int shapes = 0;
  /// A hash of the shapes' geometry and material (points, radii, friction, bounciness, density, trigger).
  std::uint64_t shapeHash = 0;
  /// A hash of what the body moves by: mass, rotational inertia and centre of mass, linear and angular damping,
  /// gravity scale, fixed rotation, continuous collision and whether it may sleep.
  std::uint64_t dynamicsHash = 0;
};

class PhysicsWorld final : public PhysicsStepper {
 public:
  /// Gravity (0, -9.81), 8 velocity and 3 position iterations; becomes current.
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The current world, or null.
  static PhysicsWorld* Current();

  /// One world step of SECONDS, then the step's contact and trigger begins.
  void Step(float seconds) override;

  Vector2 gravity() const;
  /// A gravity that is not finite is refused with a warning.
  void SetGravity(Vector2 gravity);
  int velocityIterations() const;
  void SetVelocityIterations(int iterations);
  int positionIterations() const;
  void SetPositionIterations(int iterations);
  /// Length of the engine's fixed step (PHYSICS_TIME_STEP when no engine runs).
  float timeStep() const;

  bool queriesHitTriggers() const;
  void SetQueriesHitTriggers(bool hit);
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;

  /// See Physics2D::OverlapCircleNonAlloc.
  int OverlapCircle(Vector2 point, float radius, std::span<Collider2D*> results, int layerMask) const;
  /// See Physics2D::Raycast.
  RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) const;

  /// Makes the world afresh just before the next step, as if every body, collider and joint in it had just been
  /// made in a new world in the order of the loaded scenes' hierarchy: what the world holds then, not the order in
  /// which it came to hold it, decides how the steps after unfold. Contacts and sleep start anew; positions,
  /// motion and settings stay. Objects destroyed before the step are gone by then.
  void Rebuild();
  /// Every body of the world (the static bodies of colliders without a Rigidbody2D included), in the order the
  /// world steps them.
  std::vector<PhysicsBodySnapshot> Snapshot() const;
  /// A hash of Snapshot() without the names: equal worlds give equal numbers.
  std::uint64_t StateHash() const;

  /// Bodies in the world, the static bodies of colliders without a Rigidbody2D included.
  int bodyCount() const;
  /// Dynamic bodies in the simulation moving faster than LINEARSPEED (units per second) or turning faster than
  /// ANGULARSPEED (degrees per second), leaving out those below FLOORY on their way down.
  int MovingBodyCount(float linearSpeed, float angularSpeed, float floorY) const;
  /// The lowest point of every static collider; the largest float when there is none.
  float LowestStaticY() const;
  /// Steps taken since the world was made.
  int stepCount() const;

  /// The back end's state, opaque outside the physics layer.
  struct Impl;

 private:
  friend class detail::PhysicsAccess;
  // Owned; made and freed by the back end, which alone knows its type.
  Impl* impl_ = nullptr;
  PhysicsWorld* previous_ = nullptr;
  bool rebuildPending_ = false;
};

}  // namespace game
