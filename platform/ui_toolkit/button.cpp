/*
 * Eases a scale factor between 1 and pressScale frame by frame and applies it to the resting scale
 * recorded by a press, while pointer calls fire the button's events.
 */
#include "platform/ui_toolkit/button.h"

#include "platform/scene/time.h"
#include "platform/scene/transform.h"

#include <algorithm>
#include <cmath>

namespace game {

void Button::Update() {
  if (pressScale == 1.0f && pressFactor_ == 1.0f) return;
  const float target = isPressed() && IsInteractable() ? pressScale : 1.0f;
  if (pressFactor_ == target) return;
  // A full ease takes pressScaleDuration: with 0.92 over 0.08 s, a 0.016 s frame moves the factor
  // by 0.016, so five frames. The floor avoids dividing by zero.
  const float step = std::fabs(1.0f - pressScale) * Time::unscaledDeltaTime() / std::max(1e-3f, pressScaleDuration);
  pressFactor_ = pressFactor_ < target ? std::min(target, pressFactor_ + step) : std::max(target, pressFactor_ - step);
  transform().SetLocalScale(restScale_ * pressFactor_);
}

void Button::OnPointerDown(Vector2 screen) {
  Selectable::OnPointerDown(screen);
  // The scale the button returns to: whatever it was before this press began.
  if (pressFactor_ == 1.0f) restScale_ = transform().localScale();
  onPointerDown.Invoke();
}

void Button::OnPointerUp(Vector2 screen) {
  Selectable::OnPointerUp(screen);
  onPointerUp.Invoke();
}

void Button::OnPointerClick(Vector2 /*screen*/) { onClick.Invoke(); }

}  // namespace game
