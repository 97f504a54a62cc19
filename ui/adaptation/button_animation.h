#pragma once

#include "platform/scene/component.h"

namespace game {

/// The press feel of a button on the same object: it shrinks to 0.85 over
/// 0.2 s while pressed and grows back to 1 over 0.2 s on release.
class ButtonAnimation : public Component {
 public:
  GAME_COMPONENT(ButtonAnimation)

  void OnEnable() override;
  void OnDisable() override;

  void OnPointerDown();
  void OnPointerUp();

 private:
  int downListener_ = 0;
  int upListener_ = 0;
};

}  // namespace game
