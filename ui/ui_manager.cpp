/*
 * Initialises the panels wired into the scene in a fixed order, gameplay screen first, testing
 * each reference before calling through it.
 */
#include "ui/ui_manager.h"

#include "ui/game_play_ui.h"
#include "ui/guns/try_out_panel.h"
#include "ui/new_limited_offer_panel.h"
#include "ui/rate_popup.h"

namespace game {

GAME_COMPONENT_IMPL(UIManager)

void UIManager::InitUI() {
  if (gamePlayUI) gamePlayUI->Init();
  if (tryOutPanel) tryOutPanel->Init();
  if (ratePopup) ratePopup->Init();
  if (newLimitedOfferPanel) newLimitedOfferPanel->Init();
}

}  // namespace game
