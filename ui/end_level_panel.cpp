#include "ui/end_level_panel.h"

#include "core/event_dispatcher.h"
#include "core/game_manager.h"
#include "core/user_data.h"

#include <cstdint>
#include <string>

namespace game {

GAME_COMPONENT_IMPL(EndLevelPanel)

void EndLevelPanel::ShowPopupEndLevel(bool isWin) {
  isWin_ = isWin;
  // The win has already raised the stored number: the completed level is one less.
  if (isWin) levelText_ = "LEVEL " + std::to_string(static_cast<std::int64_t>(UserData::LevelNumber()) - 1);
  if (isShowing_) return;
  isShowing_ = true;
  EventDispatcherExtension::PostEvent(this, EventID::ShowPopup, true);
}

void EndLevelPanel::HidePopup() {
  if (!isShowing_) return;
  isShowing_ = false;
  EventDispatcherExtension::PostEvent(this, EventID::ShowPopup, false);
}

void EndLevelPanel::ContinueButtonOnClick() {
  HidePopup();
  if (GameManager* gameManager = GameManager::instance()) {
    gameManager->LoadLevel(GameManager::IndexOfLevelNumber(UserData::LevelNumber()));
  }
}

void EndLevelPanel::TryAgainButtonOnClick() {
  HidePopup();
  if (GameManager* gameManager = GameManager::instance()) gameManager->ReplayLevel();
}

void EndLevelPanel::OnEnable() {
  EventDispatcherExtension::RegisterListener(this, EventID::ResetDataLevel,
                                             EventCallback::Bind(this, &EndLevelPanel::HandleEventResetDataLevel));
}

void EndLevelPanel::OnDisable() {
  EventDispatcherExtension::RemoveListener(this, EventID::ResetDataLevel,
                                           EventCallback::Bind(this, &EndLevelPanel::HandleEventResetDataLevel));
}

void EndLevelPanel::HandleEventResetDataLevel(const EventParam&) { coinsGetInLevel = 0; }

}  // namespace game
