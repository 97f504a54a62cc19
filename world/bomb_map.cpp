#include "world/bomb_map.h"

#include "core/scene_object_tag.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace game {

GAME_COMPONENT_IMPL(BombMap)

void BombMap::Init(Vector3 pos) {
  SetPosition(pos);
  // The tag blasts look for when they set bombs off.
  gameObject().SetTag(SceneObjectTag::NonDestructibleObjects);
}

void BombMap::SetPosition(Vector3 pos) {
  transform().SetLocalPosition(pos);
  _startPos = pos;
}

void BombMap::Reset() { transform().SetLocalPosition(_startPos); }

}  // namespace game
