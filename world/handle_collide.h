#pragma once

#include "platform/base/object.h"
#include "platform/scene/component.h"

namespace game {

class MapObjectsBase;

/// Passes the contacts of its own object (a child collider, say) on to a map
/// object elsewhere; does nothing while mapObjectsBase is empty.
class HandleCollide : public Component {
 public:
  GAME_COMPONENT(HandleCollide)

  void OnCollisionEnter2D(const Collision2D& collision) override;
  void OnTriggerEnter2D(Collider2D& other) override;

  Ref<MapObjectsBase> mapObjectsBase;
};

}  // namespace game
