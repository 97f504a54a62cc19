#pragma once

#include "platform/base/object.h"
#include "platform/scene/component.h"

namespace game {

class GamePlayUI;
class TryOutPanel;

/// Initialises the game's screens and the popups that open on their own:
/// the gameplay screen and the try-out offer.
class UIManager : public Component {
 public:
  GAME_COMPONENT(UIManager)

  // Set with the scene.
  Ref<TryOutPanel> tryOutPanel;
  Ref<GamePlayUI> gamePlayUI;

  /// Last step of the gameplay scene's initialisation: the gameplay screen's home positions, then the
  /// try-out offer's declines for this run.
  void InitUI();
};

}  // namespace game
