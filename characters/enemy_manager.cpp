#include "characters/enemy_manager.h"

namespace game {

GAME_COMPONENT_IMPL(EnemyManager)

void EnemyManager::Init() {}

void EnemyManager::Init(const std::vector<EnemyInfo>& enemies, Vector3 groundCenterPos) {
  levelEnemies_ = enemies;
  groundCenterPos_ = groundCenterPos;
}

}  // namespace game
