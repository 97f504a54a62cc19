#include "shooting/bullet_manager.h"

namespace game {

void BulletManager::Init() {}

}  // namespace game
