#include "ui/game_play_ui.h"

#include "core/event_dispatcher.h"
#include "core/user_data.h"
#include "platform/scene/input.h"
#include "platform/ui_toolkit/rect_transform.h"

namespace game {

GAME_COMPONENT_IMPL(GamePlayUI)

void GamePlayUI::Init() {}

void GamePlayUI::BackToMainScreen() { isShowing_ = true; }

void GamePlayUI::EnterGamePlayScreen() { isShowing_ = false; }

bool GamePlayUI::MouseOnEnterLevelRange() const { return enterLevelArea.Contains(Input::mousePosition()); }

bool GamePlayUI::IsMouseNotOnUIElements() const { return IsMouseNotOnUIElements(&UIElementToCheckNotShoot); }

bool GamePlayUI::IsMouseNotOnUIElements(const std::vector<Ref<RectTransform>>* listGOToCheck) {
  if (!listGOToCheck) return true;
  const Vector2 pointer = Input::mousePosition();
  for (const Ref<RectTransform>& element : *listGOToCheck) {
    const RectTransform* rect = element.Get();
    if (!rect) continue;
    // Corners in world space: lower-left first, upper-right third; the bounds count as inside.
    const auto corners = rect->GetWorldCorners();
    if (pointer.x >= corners[0].x && pointer.x <= corners[2].x && pointer.y >= corners[0].y &&
        pointer.y <= corners[2].y) {
      return false;
    }
  }
  return true;
}

void GamePlayUI::EnableSelectGunButton(bool enable) { selectGunButtonEnabled_ = enable; }

void GamePlayUI::OnAwake() { PlayerScreen::Register(*this); }

void GamePlayUI::OnEnable() { subscriptions_.Register(this, EventID::LoadLevel, &GamePlayUI::HandleEventLoadLevel); }

void GamePlayUI::OnDisable() { subscriptions_.RemoveAll(); }

void GamePlayUI::HandleEventLoadLevel(const EventParam&) {
  UpdateLevelText();
  EnableSelectGunButton(true);
}

void GamePlayUI::UpdateLevelText() { levelTitle_ = "LEVEL " + std::to_string(UserData::LevelNumber()); }

}  // namespace game
