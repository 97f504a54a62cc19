#pragma once

#include "platform/scene/component.h"
#include "platform/base/object.h"
#include "ui/game_play_ui.h"

namespace game {

/// Initialises the game's screens and popups. Today that is the gameplay
/// screen; the popups join with the UI work.
class UIManager : public Component {
 public:
  GAME_COMPONENT(UIManager)

  /// Set with the scene.
  Ref<GamePlayUI> gamePlayUI;

  /// Last step of the gameplay scene's initialisation.
  void InitUI();
};

}  // namespace game
