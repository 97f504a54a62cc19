#include "world/map_object_manager.h"

namespace game {

void MapObjectManager::Init() {}

void MapObjectManager::LoadObjectsInMap(const LevelInfo& levelInfo) { levelInMap_ = levelInfo; }

}  // namespace game
