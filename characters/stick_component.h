#pragma once

#include "platform/base/object.h"
#include "platform/scene/component.h"

namespace game {

class Collider2D;
class FixedJoint2D;
class Rigidbody2D;

/// Lets a body stick to the first thing it touches, through a fixed joint on the same object that holds the
/// anchor where the touch happened; Reset frees it.
class StickComponent : public Component {
 public:
  GAME_COMPONENT(StickComponent)

  /// Records the body's mass, which Reset gives back.
  void Awake() override;
  /// The joint stays off until something is touched.
  void Start() override;
  /// When testing, a trigger touch with a collider that has a body sticks to it.
  void OnTriggerEnter2D(Collider2D& other) override;

  /// Sticks to COLLIDER's body (to the world when it has none) with the anchor where it is now; once only,
  /// until Reset.
  void Stick(Collider2D& collider);
  /// Unstuck: joint off and disconnected, the anchor configured automatically again, the mass given back.
  void Reset();
  void Enable(bool enable);

  Ref<FixedJoint2D> joint2D;
  bool isTesting = false;
  Ref<Rigidbody2D> _rb2D;
  float originMass = 1.0f;
  bool hasSticking = false;
};

}  // namespace game
