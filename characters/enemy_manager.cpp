#include "characters/enemy_manager.h"

namespace game {

void EnemyManager::Init() {}

void EnemyManager::Init(const std::vector<EnemyInfo>& enemies, Vector3 groundCenterPos) {
  levelEnemies_ = enemies;
  groundCenterPos_ = groundCenterPos;
}

}  // namespace game
