#include "world/bomb_map.h"

#include "platform/scene/transform.h"

namespace game {

GAME_COMPONENT_IMPL(BombMap)

void BombMap::Init(Vector3 pos) { SetPosition(pos); }

void BombMap::SetPosition(Vector3 pos) {
  transform().SetLocalPosition(pos);
  _startPos = pos;
}

void BombMap::Reset() { transform().SetLocalPosition(_startPos); }

}  // namespace game
