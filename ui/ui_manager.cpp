#include "ui/ui_manager.h"

#include "ui/game_play_ui.h"

namespace game {

void UIManager::InitUI() {
  if (gamePlayUI) gamePlayUI->Init();
}

}  // namespace game
