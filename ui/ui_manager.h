#pragma once

#include "platform/base/object.h"
#include "platform/scene/component.h"

namespace game {

class GamePlayUI;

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
