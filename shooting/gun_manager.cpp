#include "shooting/gun_manager.h"

namespace game {

void GunManager::Init() {}

}  // namespace game
