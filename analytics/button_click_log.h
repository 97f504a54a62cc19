#pragma once

#include "platform/base/object.h"
#include "platform/scene/component.h"

#include <string>

namespace game {

class Button;

/// Reports presses of a button as "button_click" with the screen's and the button's names.
class ButtonClickLog : public Component {
 public:
  GAME_COMPONENT(ButtonClickLog)

  /// Listens to the button's clicks (the one set, else the one on this object).
  void OnEnable() override;
  void OnDisable() override;

  void LogEventButtonClick();

  /// Set with the scene.
  std::string nameScreen;
  std::string nameButton;
  /// The button reported; found on this object when unset.
  Ref<Button> button;

 private:
  int listener_ = 0;
};

}  // namespace game
