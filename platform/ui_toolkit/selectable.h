#pragma once

#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "platform/ui_toolkit/graphic.h"
#include "util/color.h"
#include "util/vector.h"

namespace game {

/// Base of the UI controls that take the pointer (Button, Slider). The
/// EventSystem hands a press to the nearest Selectable at or above the
/// topmost graphic under the pointer; only an interactable one reacts.
class Selectable : public Component {
 public:
  void LateUpdate() override;

  /// Own flag, the component enabled and every enabled CanvasGroup above interactable.
  bool IsInteractable() const;
  /// Held down by the pointer right now.
  bool isPressed() const { return pressed_; }

  /// Pointer notifications from the EventSystem, in screen pixels.
  virtual void OnPointerDown(Vector2 screen);
  virtual void OnPointerUp(Vector2 screen);
  virtual void OnPointerClick(Vector2 /*screen*/) {}
  virtual void OnDrag(Vector2 /*screen*/) {}

  bool interactable = true;
  /// The graphic tinted by the control's state; usually the control's own Image.
  Ref<Graphic> targetGraphic;
  Color pressedTint{0.86f, 0.86f, 0.86f, 1.0f};
  Color disabledTint{0.62f, 0.62f, 0.62f, 0.85f};

 private:
  bool pressed_ = false;
};

}  // namespace game
