/*
 * Keeps a body's settings in fields and passes the work on the live body to PhysicsAccess. A
 * setter checks its value where a bad one is possible, stores it, then has it applied, so that the
 * fields can also furnish a body made later. Bodies come and go with OnEnable, OnDisable and
 * SetSimulated. Motion and pose are read through PhysicsAccess, because the simulation changes
 * them between calls.
 */
#include "platform/physics/rigidbody2d.h"

#include "platform/physics/box2d/box2d_world.h"
#include "platform/physics/detail/setter_checks.h"
#include "platform/scene/transform.h"
#include "util/quaternion.h"

#include <algorithm>

namespace game {

using detail::CheckAboveZero;
using detail::CheckFinite;
using detail::PhysicsAccess;

// The copy takes the original's motion as it is now, so a piece split off a
// moving platform keeps moving with it.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& other)
    : Component(other),
      type_(other.type_),
      mass_(other.mass_),
      useAutoMass_(other.useAutoMass_),
      gravityScale_(other.gravityScale_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      freezeRotation_(other.freezeRotation_),
      detection_(other.detection_),
      simulated_(other.simulated_),
      velocity_(other.velocity()),
      angularVelocity_(other.angularVelocity()) {}

// OnDisable or SetSimulated(false) may have destroyed the body already, so DestroyBody has to
// accept a component that has none.
Rigidbody2D::~Rigidbody2D() { PhysicsAccess::DestroyBody(*this); }

// Called whatever simulated_ says, so honouring that flag here is up to CreateBody.
void Rigidbody2D::OnEnable() { PhysicsAccess::CreateBody(*this); }
void Rigidbody2D::OnDisable() { PhysicsAccess::DestroyBody(*this); }

void Rigidbody2D::SetSimulated(bool simulated) {
  // Without this return, a second SetSimulated(true) would ask for a body that is already there.
  if (simulated_ == simulated) return;
  simulated_ = simulated;
  if (!simulated) {
    PhysicsAccess::DestroyBody(*this);
  } else if (isActiveAndEnabled()) {
    // An inactive or disabled component only records the flag; OnEnable asks for the body later.
    PhysicsAccess::CreateBody(*this);
  }
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  if (type_ == type) return;
  // The Apply calls receive just the component, so the field must hold the new value before they
  // run.
  type_ = type;
  PhysicsAccess::ApplyBodyType(*this);
}

float Rigidbody2D::mass() const { return PhysicsAccess::Mass(*this); }

void Rigidbody2D::SetMass(float mass) {
  if (!CheckAboveZero(this, "Rigidbody2D.SetMass", "the mass", mass)) return;
  // Tiny but positive masses are kept above the solver's floor.
  mass_ = std::max(mass, 1e-6f);
  // Under automatic mass the value is only stored. After SetMass(5) the body keeps the mass of its
  // colliders until SetUseAutoMass(false) applies the 5.
  if (!useAutoMass_) PhysicsAccess::ApplyMass(*this);
}

void Rigidbody2D::SetUseAutoMass(bool automatic) {
  useAutoMass_ = automatic;
  PhysicsAccess::ApplyMass(*this);
}

float Rigidbody2D::inertia() const { return PhysicsAccess::Inertia(*this); }

void Rigidbody2D::SetGravityScale(float scale) {
  if (!CheckFinite(this, "Rigidbody2D.SetGravityScale", "the gravity scale", scale)) return;
  // Negative scales are accepted, unlike negative drags, and make the body fall upwards.
  gravityScale_ = scale;
  PhysicsAccess::ApplyGravityScale(*this);
}

void Rigidbody2D::SetDrag(float drag) {
  if (!CheckFinite(this, "Rigidbody2D.SetDrag", "the drag", drag)) return;
  // A negative damping would speed the body up, so SetDrag(-2) stores 0.
  drag_ = std::max(0.0f, drag);
  PhysicsAccess::ApplyDrags(*this);
}

void Rigidbody2D::SetAngularDrag(float drag) {
  if (!CheckFinite(this, "Rigidbody2D.SetAngularDrag", "the angular drag", drag)) return;
  angularDrag_ = std::max(0.0f, drag);
  PhysicsAccess::ApplyDrags(*this);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  PhysicsAccess::ApplyFreezeRotation(*this);
}

void Rigidbody2D::SetCollisionDetectionMode(CollisionDetectionMode2D mode) {
  detection_ = mode;
  PhysicsAccess::ApplyDetectionMode(*this);
}

// velocity_ holds the value last set, which forces and contacts soon outdate on a live body; hence
// the question to PhysicsAccess, which the copy constructor relies on too.
Vector2 Rigidbody2D::velocity() const { return PhysicsAccess::Velocity(*this); }

void Rigidbody2D::SetVelocity(Vector2 velocity) {
  if (!CheckFinite(this, "Rigidbody2D.SetVelocity", "the velocity", velocity)) return;
  velocity_ = velocity;
  PhysicsAccess::ApplyVelocity(*this);
}

float Rigidbody2D::angularVelocity() const { return PhysicsAccess::AngularVelocity(*this); }

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (!CheckFinite(this, "Rigidbody2D.SetAngularVelocity", "the angular velocity", degreesPerSecond)) return;
  angularVelocity_ = degreesPerSecond;
  PhysicsAccess::ApplyAngularVelocity(*this);
}

Vector2 Rigidbody2D::GetPointVelocity(Vector2 worldPoint) const {
  return PhysicsAccess::PointVelocity(*this, worldPoint);
}

Vector2 Rigidbody2D::position() const { return PhysicsAccess::Position(*this); }

void Rigidbody2D::SetPosition(Vector2 position) {
  if (!CheckFinite(this, "Rigidbody2D.SetPosition", "the position", position)) return;
  Transform& t = transform();
  // The physics is flat, so the object's depth is carried over: from (0, 0, 5), SetPosition({1,
  // 2}) gives (1, 2, 5).
  Vector3 p = t.position();
  p.x = position.x;
  p.y = position.y;
  t.SetPosition(p);
  // The body is moved here as well as the transform, so reads of its position before the next step
  // already give the new place.
  PhysicsAccess::MoveTo(*this, position);
}

float Rigidbody2D::rotation() const { return PhysicsAccess::Rotation(*this); }

void Rigidbody2D::SetRotation(float degrees) {
  if (!CheckFinite(this, "Rigidbody2D.SetRotation", "the rotation", degrees)) return;
  // Replaces the whole world rotation, so a tilt about X or Y is lost.
  transform().SetRotation(Quaternion::Euler(0.0f, 0.0f, degrees));
  PhysicsAccess::TurnTo(*this, degrees);
}

Vector2 Rigidbody2D::worldCenterOfMass() const { return PhysicsAccess::WorldCenterOfMass(*this); }

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
  if (!CheckFinite(this, "Rigidbody2D.AddForce", "the force", force)) return;
  // Unlike the setters, this stores nothing in a field before the call, so there is no kept force
  // to apply again later.
  PhysicsAccess::AddForce(*this, force, mode);
}

void Rigidbody2D::AddRelativeForce(Vector2 force, ForceMode2D mode) {
  if (!CheckFinite(this, "Rigidbody2D.AddRelativeForce", "the force", force)) return;
  // Turns the force into world axes first: on a body rotated by 90 degrees, (1, 0) pushes along
  // (0, 1). When WorldVector gives no result, the force is dropped.
  if (const auto world = PhysicsAccess::WorldVector(*this, force)) PhysicsAccess::AddForce(*this, *world, mode);
}

void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 worldPosition, ForceMode2D mode) {
  if (!CheckFinite(this, "Rigidbody2D.AddForceAtPosition", "the force", force)) return;
  // Both arguments are checked before anything is applied, so one bad value drops the whole call.
  if (!CheckFinite(this, "Rigidbody2D.AddForceAtPosition", "the position", worldPosition)) return;
  PhysicsAccess::AddForceAtPosition(*this, force, worldPosition, mode);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!CheckFinite(this, "Rigidbody2D.AddTorque", "the torque", torque)) return;
  PhysicsAccess::AddTorque(*this, torque, mode);
}

bool Rigidbody2D::IsAwake() const { return PhysicsAccess::IsAwake(*this); }
void Rigidbody2D::WakeUp() { PhysicsAccess::SetAwake(*this, true); }
void Rigidbody2D::Sleep() { PhysicsAccess::SetAwake(*this, false); }

}  // namespace game
