/*
 * Turns the press and release events of the Button on the same object into scale tweens on this
 * object's transform. OnEnable adds one listener per event and keeps the ids, which OnDisable
 * needs to remove them again. Without a Button nothing is wired.
 */
#include "ui/adaptation/button_animation.h"

#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"
#include "platform/ui_toolkit/button.h"

namespace game {

GAME_COMPONENT_IMPL(ButtonAnimation)

namespace {

constexpr float PRESSED_SCALE = 0.85f;
constexpr float PRESS_SECONDS = 0.2f;

}  // namespace

void ButtonAnimation::OnEnable() {
  auto* button = gameObject().GetComponent<Button>();
  if (!button) return;
  Ref<ButtonAnimation> self(this);
  // The handler tests the Ref first, so an event that arrives after this component is gone does
  // nothing.
  downListener_ = button->onPointerDown.AddListener([self] {
    if (self) self->OnPointerDown();
  });
  upListener_ = button->onPointerUp.AddListener([self] {
    if (self) self->OnPointerUp();
  });
}

void ButtonAnimation::OnDisable() {
  if (auto* button = gameObject().GetComponent<Button>()) {
    button->onPointerDown.RemoveListener(downListener_);
    button->onPointerUp.RemoveListener(upListener_);
  }
  downListener_ = upListener_ = 0;
}

void ButtonAnimation::OnPointerDown() {
  // Drops the tween of an earlier release, so that two tweens do not pull the scale in opposite
  // directions.
  Tweens::Kill(&transform());
  Tweens::DOScale(transform(), PRESSED_SCALE, PRESS_SECONDS);
}

void ButtonAnimation::OnPointerUp() {
  Tweens::Kill(&transform());
  Tweens::DOScale(transform(), 1.0f, PRESS_SECONDS);
}

}  // namespace game
