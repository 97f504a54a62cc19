#include "shooting/bullet_manager.h"

namespace game {

GAME_COMPONENT_IMPL(BulletManager)

void BulletManager::Init() {}

}  // namespace game
