#pragma once

#include "util/vector.h"

#include <array>

namespace game {

class Collider2D;
class Rigidbody2D;
class SceneObject;
class Transform;

/// One point of a contact.
struct ContactPoint2D {
  /// World position.
  Vector2 point;
  /// Unit normal pointing from the other collider towards the receiving one.
  Vector2 normal;
  /// Distance between the shapes at the point (negative when overlapping).
  float separation = 0.0f;
};

/// A contact begin as the receiving object sees it. The pointers are valid
/// during the OnCollisionEnter2D call only; keep a Ref to hold on to them.
struct Collision2D {
  /// The other object's collider.
  Collider2D* collider = nullptr;
  /// The receiving object's collider.
  Collider2D* otherCollider = nullptr;
  /// The other collider's body; null when it is static.
  Rigidbody2D* rigidbody = nullptr;
  /// The receiving collider's body; null when it is static.
  Rigidbody2D* otherRigidbody = nullptr;
  /// The other body's velocity minus the receiving body's (a static side counts
  /// as at rest), both taken when the shapes began to touch, before the solver
  /// resolved the impact.
  Vector2 relativeVelocity;
  int contactCount = 0;
  std::array<ContactPoint2D, 2> contacts{};

  /// The other collider's object and transform.
  SceneObject& gameObject() const;
  Transform& transform() const;
  const ContactPoint2D& GetContact(int index) const { return contacts[static_cast<std::size_t>(index)]; }
};

}  // namespace game
