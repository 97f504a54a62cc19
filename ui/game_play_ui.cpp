#include "ui/game_play_ui.h"

#include "core/event_dispatcher.h"
#include "core/user_data.h"
#include "platform/scene/input.h"

namespace game {

GAME_COMPONENT_IMPL(GamePlayUI)

void GamePlayUI::Init() {}

void GamePlayUI::BackToMainScreen() { isShowing_ = true; }

void GamePlayUI::EnterGamePlayScreen() { isShowing_ = false; }

bool GamePlayUI::MouseOnEnterLevelRange() const { return enterLevelArea.Contains(Input::mousePosition()); }

void GamePlayUI::OnEnable() {
  EventDispatcherExtension::RegisterListener(this, EventID::LoadLevel,
                                             EventCallback::Bind(this, &GamePlayUI::HandleEventLoadLevel));
}

void GamePlayUI::OnDisable() {
  EventDispatcherExtension::RemoveListener(this, EventID::LoadLevel,
                                           EventCallback::Bind(this, &GamePlayUI::HandleEventLoadLevel));
}

void GamePlayUI::HandleEventLoadLevel(const EventParam&) { UpdateLevelText(); }

void GamePlayUI::UpdateLevelText() { levelTitle_ = "LEVEL " + std::to_string(UserData::LevelNumber()); }

}  // namespace game
