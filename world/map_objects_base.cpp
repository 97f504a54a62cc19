/*
 * Sorts contacts by the tag of the other object. Both Call methods compare it with the same five
 * tags and pass the contact to one virtual handler, which is empty until a subclass overrides it.
 */
#include "world/map_objects_base.h"

#include "core/scene_object_tag.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/collision2d.h"
#include "platform/scene/scene_object.h"

#include <string_view>

namespace game {

void MapObjectsBase::CallTriggerContact(Collider2D& collider) {
  const std::string_view tag = collider.tag();
  // The first match ends the chain, so one trigger entry runs at most one handler.
  if (tag == SceneObjectTag::BombMap) {
    HandleTriggerBombMap(collider);
  } else if (tag == SceneObjectTag::DestructibleObjects) {
    HandleTriggerDestructibleObjects(collider);
  } else if (tag == SceneObjectTag::NonDestructibleObjects) {
    HandleTriggerNoneDestructibleObjects(collider);
  } else if (tag == SceneObjectTag::Bullet) {
    HandleTriggerBullet(collider);
  } else if (tag == SceneObjectTag::Human) {
    HandleTriggerHuman(collider);
  }
}

void MapObjectsBase::CallContact(const Collision2D& contact) {
  // A contact without a collider is dropped before its object is asked for a tag.
  if (!contact.collider) return;
  const std::string_view tag = contact.gameObject().tag();
  if (tag == SceneObjectTag::BombMap) {
    HandleCollideBombMap(contact);
  } else if (tag == SceneObjectTag::DestructibleObjects) {
    HandleCollideDestructibleObjects(contact);
  } else if (tag == SceneObjectTag::NonDestructibleObjects) {
    HandleCollideNoneDestructibleObjects(contact);
  } else if (tag == SceneObjectTag::Bullet) {
    HandleCollideBullet(contact);
  } else if (tag == SceneObjectTag::Human) {
    HandleCollideHuman(contact);
  }
}

}  // namespace game
