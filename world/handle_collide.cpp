/*
 * Forwards collision and trigger entries to the target's CallContact and CallTriggerContact, which
 * pick a handler from the other object's tag.
 */
#include "world/handle_collide.h"

#include "world/map_objects_base.h"

namespace game {

GAME_COMPONENT_IMPL(HandleCollide)

void HandleCollide::OnCollisionEnter2D(const Collision2D& collision) {
  if (MapObjectsBase* target = mapObjectsBase.Get()) target->CallContact(collision);
}

void HandleCollide::OnTriggerEnter2D(Collider2D& other) {
  if (MapObjectsBase* target = mapObjectsBase.Get()) target->CallTriggerContact(other);
}

}  // namespace game
