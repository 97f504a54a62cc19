/*
 * Holds a collider's settings and mirrors them into the physics back end through PhysicsAccess.
 * Setters store the value first and then push it, so a change made without physics state stays in
 * the component; those taking numbers leave everything unchanged when the check fails. Enabling
 * attaches the collider, while disabling or destroying it detaches it.
 */
#include "platform/physics/collider2d.h"

#include "platform/physics/box2d/box2d_world.h"
#include "platform/physics/detail/setter_checks.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

#include <algorithm>

namespace game {

using detail::CheckFinite;
using detail::PhysicsAccess;

// A copy has the settings, not the shapes: it makes its own when enabled.
Collider2D::Collider2D(const Collider2D& other)
    : Component(other),
      offset_(other.offset_),
      isTrigger_(other.isTrigger_),
      density_(other.density_),
      friction_(other.friction_),
      bounciness_(other.bounciness_) {}

// Covers destruction without a prior OnDisable; once detached, the call does nothing.
Collider2D::~Collider2D() { PhysicsAccess::DetachCollider(*this); }

void Collider2D::OnEnable() { PhysicsAccess::AttachCollider(*this); }
void Collider2D::OnDisable() { PhysicsAccess::DetachCollider(*this); }

void Collider2D::SetOffset(Vector2 offset) {
  if (!CheckFinite(this, "Collider2D.SetOffset", "the offset", offset)) return;
  offset_ = offset;
  RebuildShapes();
}

void Collider2D::SetTrigger(bool trigger) {
  isTrigger_ = trigger;
  PhysicsAccess::ApplyTrigger(*this);
}

void Collider2D::SetDensity(float density) {
  if (!CheckFinite(this, "Collider2D.SetDensity", "the density", density)) return;
  // A negative density is kept as 0, and the push also recomputes the attached body's mass.
  density_ = std::max(0.0f, density);
  PhysicsAccess::ApplyDensity(*this);
}

void Collider2D::SetFriction(float friction) {
  if (!CheckFinite(this, "Collider2D.SetFriction", "the friction", friction)) return;
  friction_ = std::max(0.0f, friction);
  PhysicsAccess::ApplyFriction(*this);
}

void Collider2D::SetBounciness(float bounciness) {
  if (!CheckFinite(this, "Collider2D.SetBounciness", "the bounciness", bounciness)) return;
  // Kept within 0 to 1, so 1.5 becomes 1.
  bounciness_ = std::clamp(bounciness, 0.0f, 1.0f);
  PhysicsAccess::ApplyBounciness(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  // With state the back end's answer is final, even null for a static collider; the parent search
  // serves only colliders without state, such as disabled ones.
  if (PhysicsAccess::HasState(*this)) return PhysicsAccess::AttachedBody(*this);
  return gameObject().GetComponentInParent<Rigidbody2D>();
}

Rect Collider2D::bounds() const {
  if (const auto box = PhysicsAccess::Bounds(*this)) return *box;
  // Without shapes the result is a zero-sized rect at the transform's position, offset not
  // included.
  const Vector3 p = transform().position();
  return {p.x, p.y, 0.0f, 0.0f};
}

bool Collider2D::OverlapPoint(Vector2 worldPoint) const { return PhysicsAccess::OverlapPoint(*this, worldPoint); }

int Collider2D::shapeCount() const { return PhysicsAccess::ShapeCount(*this); }

void Collider2D::RebuildShapes() { PhysicsAccess::RebuildAll(*this); }

void Collider2D::RebuildShapeParts(std::span<const int> parts) { PhysicsAccess::RebuildParts(*this, parts); }

}  // namespace game
