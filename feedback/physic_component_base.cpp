/*
 * Forwards pushes, switches and velocity reads to the main body and collider. Either reference may
 * be empty: its part is then skipped, and the velocity reads as zero.
 */
#include "feedback/physic_component_base.h"

#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"

namespace game {

PhysicComponentBase::PhysicComponentBase(const PhysicComponentBase& other) = default;

// Only the heading of the direction counts: (3, 4) with force 10 gives the impulse (6, 8).
void PhysicComponentBase::PushForce(Vector2 direction, float force) {
  if (_rb2D) _rb2D->AddForce(direction.Normalized() * force, ForceMode2D::Impulse);
}

void PhysicComponentBase::PushForce(Vector2 force) {
  if (_rb2D) _rb2D->AddForce(force, ForceMode2D::Impulse);
}

void PhysicComponentBase::EnablePhysic(bool enable) {
  if (_collider) _collider->SetEnabled(enable);
  if (_rb2D) _rb2D->SetBodyType(enable ? RigidbodyType2D::Dynamic : RigidbodyType2D::Static);
}

void PhysicComponentBase::Reset() {
  // A body made static by EnablePhysic(false) returns here and keeps its drags.
  if (!_rb2D || _rb2D->bodyType() == RigidbodyType2D::Static) return;
  _rb2D->SetVelocity(Vector2::zero());
  _rb2D->SetAngularVelocity(0.0f);
  _rb2D->SetAngularDrag(0.0f);
  _rb2D->SetDrag(0.0f);
}

void PhysicComponentBase::EnableSimulation(bool enable) {
  if (_rb2D) _rb2D->SetSimulated(enable);
}

Vector2 PhysicComponentBase::GetCurrentVelocity() const { return _rb2D ? _rb2D->velocity() : Vector2::zero(); }

}  // namespace game
