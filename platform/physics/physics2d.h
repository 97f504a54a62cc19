#pragma once

#include "util/vector.h"

#include <limits>
#include <span>

namespace game {

class Collider2D;
class Rigidbody2D;

/// The fixed step the world is advanced by, in seconds (the engine's fixedDeltaTime).
inline constexpr float PHYSICS_TIME_STEP = 0.02f;
inline constexpr int PHYSICS_VELOCITY_ITERATIONS = 8;
inline constexpr int PHYSICS_POSITION_ITERATIONS = 3;
/// World units (metres) per second squared.
inline constexpr Vector2 PHYSICS_DEFAULT_GRAVITY{0.0f, -9.81f};
/// Layer that the default query mask leaves out.
inline constexpr int IGNORE_RAYCAST_LAYER = 2;
inline constexpr int ALL_LAYERS = ~0;
/// The mask queries use when none is given: every layer but IGNORE_RAYCAST_LAYER.
inline constexpr int DEFAULT_RAYCAST_LAYERS = ~(1 << IGNORE_RAYCAST_LAYER);

/// The closest hit of a ray; false (no collider) when the ray hit nothing.
struct RaycastHit2D {
  Collider2D* collider = nullptr;
  /// World point where the ray entered the collider.
  Vector2 point;
  /// Surface normal at the point, unit length, facing the ray's origin side.
  Vector2 normal;
  /// World units from the origin to the point.
  float distance = 0.0f;
  /// distance divided by the ray's length.
  float fraction = 0.0f;

  /// The body the hit collider is attached to; null for a static collider.
  Rigidbody2D* rigidbody() const;
  explicit operator bool() const { return collider != nullptr; }
};

/// The current physics world's settings and queries (PhysicsWorld::Current()).
/// Without a world the settings answer their defaults and queries find nothing.
class Physics2D {
 public:
  static Vector2 gravity();
  /// A gravity that is not finite is refused with a warning.
  static void SetGravity(Vector2 gravity);
  /// Length of one world step in seconds, as trajectory prediction needs it.
  static float timeStep();
  static int velocityIterations();
  static int positionIterations();

  /// Whether queries report trigger colliders (true, as by default in game engines).
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);
  /// Stops (or allows again) contacts between colliders on layers A and B (0..31).
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  /// Stops (or allows again) contacts between colliders A and B, whatever their layers, for as long as both
  /// live: disabling and enabling either keeps the setting, a copy does not inherit it. A contact they have now
  /// ends at the next step. Queries still find both.
  static void IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore = true);
  static bool GetIgnoreCollision(const Collider2D& a, const Collider2D& b);

  /// Fills RESULTS with the colliders (each once) overlapping the circle whose
  /// objects are on a layer in LAYER_MASK; answers how many. Allocates nothing;
  /// stops when the buffer is full.
  static int OverlapCircleNonAlloc(Vector2 point, float radius, std::span<Collider2D*> results,
                                   int layerMask = DEFAULT_RAYCAST_LAYERS);
  /// The closest collider along the ray from ORIGIN in DIRECTION (need not be
  /// unit length) within DISTANCE world units. A ray starting inside a solid
  /// shape does not hit that shape.
  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction,
                              float distance = std::numeric_limits<float>::infinity(),
                              int layerMask = DEFAULT_RAYCAST_LAYERS);
};

}  // namespace game
