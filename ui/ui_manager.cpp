/*
 * Passes initialisation on to the gameplay screen, if one is set.
 */
#include "ui/ui_manager.h"

#include "ui/game_play_ui.h"

namespace game {

GAME_COMPONENT_IMPL(UIManager)

void UIManager::InitUI() {
  if (gamePlayUI) gamePlayUI->Init();
}

}  // namespace game
