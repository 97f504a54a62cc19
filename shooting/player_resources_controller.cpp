#include "shooting/player_resources_controller.h"

#include "core/level_info.h"

namespace game {

GAME_COMPONENT_IMPL(PlayerResourcesController)

void PlayerResourcesController::SummaryWinLevel(const LevelInfo&) {}

}  // namespace game
