#pragma once

#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "util/rect.h"
#include "util/vector.h"

#include <span>
#include <vector>

namespace game {

class Rigidbody2D;

namespace detail {
class PhysicsAccess;
struct ColliderState;
}  // namespace detail

/// Receives the shapes of a collider. Points are in the collider object's
/// local space (its transform's scale, rotation and position are applied
/// afterwards, and the collider's offset is added first).
class ColliderShapeSink {
 public:
  virtual void AddCircle(Vector2 center, float radius) = 0;
  /// A convex polygon of at least 3 points in either winding; more than 8
  /// points are split into several shapes.
  virtual void AddPolygon(std::span<const Vector2> points) = 0;
  /// A closed chain. It collides on the right of the point order, so a
  /// counter-clockwise loop collides from outside.
  virtual void AddLoop(std::span<const Vector2> points) = 0;
  /// An open chain (at least 2 points) colliding on the right of the point
  /// order; the ghost points are where the outline continues beyond each end,
  /// so that bodies slide smoothly from this chain onto its neighbour.
  virtual void AddChain(std::span<const Vector2> points, Vector2 ghostBefore, Vector2 ghostAfter) = 0;
  /// A segment that collides on both sides.
  virtual void AddSegment(Vector2 a, Vector2 b) = 0;

 protected:
  ~ColliderShapeSink() = default;
};

/// Base of the colliders. A collider is attached to the nearest Rigidbody2D on
/// its object or an ancestor, else it is static (it gets a static body of its
/// own that follows its transform). Contacts name the collider, so contact code
/// reaches the other object's tag, layer, parent and components through it.
///
/// A collider is made of parts (most have one) whose shapes can be rebuilt
/// separately, so large colliders change only where they changed. The shapes
/// are made when the collider is enabled, again when its object's scale
/// changes, and when a setter changes them; a copy makes its own.
///
/// Setters here and in the shape colliders refuse NaN and infinite values
/// (offsets, sizes, radii, points...): they log a warning and change nothing.
class Collider2D : public Component {
 public:
  Collider2D() = default;
  Collider2D(const Collider2D& other);
  ~Collider2D() override;

  void OnEnable() override;
  void OnDisable() override;
  bool runsFrameSteps() const override { return false; }

  /// Local offset added to every shape point.
  Vector2 offset() const { return offset_; }
  void SetOffset(Vector2 offset);
  /// A trigger reports overlaps (OnTriggerEnter2D) and never pushes.
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  /// Kilograms per square unit; gives the mass of a body with automatic mass.
  float density() const { return density_; }
  void SetDensity(float density);
  float friction() const { return friction_; }
  void SetFriction(float friction);
  /// Restitution, 0 (no bounce) to 1.
  float bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness);

  /// The body this collider is attached to; null when it is static.
  Rigidbody2D* attachedRigidbody() const;
  /// World bounding box of the shapes; empty (zero size at the object) when none.
  Rect bounds() const;
  /// Whether a world point lies inside one of the solid shapes (chains have no inside).
  bool OverlapPoint(Vector2 worldPoint) const;
  /// Whether the collider stands for a solid area that its shapes only outline (a carved outline is made of
  /// chains, which have no inside). Circle overlap queries then also find it from within that area. Must not
  /// change while the collider is enabled.
  virtual bool outlinesSolid() const { return false; }
  /// For a collider that outlines a solid area: whether WORLDPOINT lies in it.
  virtual bool ContainsSolidPoint(Vector2 /*worldPoint*/) const { return false; }
  /// Number of physics shapes now, for tests and benchmarks.
  int shapeCount() const;

 protected:
  /// How many separately rebuilt parts this collider has.
  virtual int shapePartCount() const { return 1; }
  /// Emits the shapes of PART.
  virtual void BuildShapes(int part, ColliderShapeSink& sink) const = 0;
  /// Called after the attached body changed type (a collider may want other shapes).
  virtual void OnAttachedBodyTypeChanged() {}

  /// Makes every part again (also after shapePartCount() changed).
  void RebuildShapes();
  /// Makes the listed parts again; the body's mass is computed once at the end.
  void RebuildShapeParts(std::span<const int> parts);

 private:
  friend class detail::PhysicsAccess;

  Vector2 offset_;
  bool isTrigger_ = false;
  float density_ = 1.0f;
  float friction_ = 0.4f;
  float bounciness_ = 0.0f;
  // The colliders this one never touches (Physics2D::IgnoreCollision); each pair is kept on one side only.
  std::vector<Ref<Collider2D>> ignored_;
  detail::ColliderState* state_ = nullptr;
};

}  // namespace game
