#include "shooting/player.h"

#include "core/game_manager.h"
#include "platform/scene/input.h"
#include "platform/scene/transform.h"
#include "ui/game_play_ui.h"

namespace game {

GAME_COMPONENT_IMPL(Player)

void Player::Init() {}

void Player::InitTransform(Vector3 pos, Vector3) {
  transform().SetLocalPosition(pos);
  startPos_ = pos;
  startRot_ = transform().localEulerAngles();
}

void Player::Update() {
  GameManager* gameManager = GameManager::instance();
  GamePlayUI* gamePlayUI = GamePlayUI::instance();
  if (!gameManager || !gamePlayUI) return;
  if (Input::GetMouseButtonDown(0) && gamePlayUI->MouseOnEnterLevelRange() && !gameManager->hasPopupShowing()) {
    gameManager->EnterLevel();
  }
}

}  // namespace game
