#include "presentation/fx_manager.h"

namespace game {

GAME_COMPONENT_IMPL(FXManager)

void FXManager::InitCoinsImageQueue() {}

}  // namespace game
