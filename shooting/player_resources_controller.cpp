#include "shooting/player_resources_controller.h"

namespace game {

void PlayerResourcesController::SummaryWinLevel(const LevelInfo&) {}

}  // namespace game
