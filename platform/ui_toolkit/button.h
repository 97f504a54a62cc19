#pragma once

#include "platform/ui_toolkit/selectable.h"
#include "platform/ui_toolkit/ui_event.h"

namespace game {

/// A control that fires onClick when the pointer is pressed and released over
/// it while it is interactable. onPointerDown and onPointerUp serve press
/// animations; pressScale, when not 1, eases the button's scale while held.
class Button : public Selectable {
 public:
  GAME_COMPONENT_INLINE(Button)

  void Update() override;
  void OnPointerDown(Vector2 screen) override;
  void OnPointerUp(Vector2 screen) override;
  void OnPointerClick(Vector2 screen) override;

  UiEvent<> onClick;
  UiEvent<> onPointerDown;
  UiEvent<> onPointerUp;
  /// Scale factor while held, e.g. 0.92; 1 leaves the scale alone.
  float pressScale = 1.0f;
  /// Seconds (real time) to ease into and out of the press scale.
  float pressScaleDuration = 0.08f;

 private:
  float pressFactor_ = 1.0f;
  Vector3 restScale_ = Vector3::one();
};

}  // namespace game
