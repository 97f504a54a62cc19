#include "world/map_object_manager.h"

namespace game {

GAME_COMPONENT_IMPL(MapObjectManager)

void MapObjectManager::Init() {}

void MapObjectManager::LoadObjectsInMap(const LevelInfo& levelInfo) { levelInMap_ = levelInfo; }

}  // namespace game
