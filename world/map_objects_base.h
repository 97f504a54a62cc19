#pragma once

#include "world/object_base.h"

namespace game {

/// A map object that reacts to contacts by the other object's tag. Subclasses
/// override only the handlers they need; the rest do nothing.
class MapObjectsBase : public ObjectBase {
 public:
  /// Calls the trigger handler of the collider's tag; other tags call nothing.
  virtual void CallTriggerContact(Collider2D& collider);
  /// Calls the contact handler of the other object's tag; other tags call nothing.
  virtual void CallContact(const Collision2D& contact);

  virtual void HandleCollideDestructibleObjects(const Collision2D& /*contact*/) {}
  virtual void HandleCollideNoneDestructibleObjects(const Collision2D& /*contact*/) {}
  virtual void HandleCollideBullet(const Collision2D& /*contact*/) {}
  virtual void HandleCollideHuman(const Collision2D& /*contact*/) {}
  virtual void HandleCollideBombMap(const Collision2D& /*contact*/) {}

  virtual void HandleTriggerDestructibleObjects(Collider2D& /*collider*/) {}
  virtual void HandleTriggerNoneDestructibleObjects(Collider2D& /*collider*/) {}
  virtual void HandleTriggerBullet(Collider2D& /*collider*/) {}
  virtual void HandleTriggerHuman(Collider2D& /*collider*/) {}
  virtual void HandleTriggerBombMap(Collider2D& /*collider*/) {}
};

}  // namespace game
