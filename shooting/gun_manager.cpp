#include "shooting/gun_manager.h"

namespace game {

GAME_COMPONENT_IMPL(GunManager)

void GunManager::Init() {}

}  // namespace game
