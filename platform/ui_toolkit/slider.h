#pragma once

#include "platform/base/object.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/selectable.h"
#include "platform/ui_toolkit/ui_event.h"

namespace game {

/// A horizontal control holding a value in 0..1. Its fill rectangle spans
/// from the left to the value, its handle sits at the value; pressing or
/// dragging along the slider's own rectangle sets the value.
class Slider : public Selectable {
 public:
  GAME_COMPONENT_INLINE(Slider)

  void Start() override;
  void OnPointerDown(Vector2 screen) override;
  void OnDrag(Vector2 screen) override;

  float value() const { return value_; }
  /// Clamps to 0..1 and calls onValueChanged when the value changes.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);

  /// Stretched from the left edge to the value (its anchors are set); may be empty.
  Ref<RectTransform> fillRect;
  /// Anchored at the value; may be empty.
  Ref<RectTransform> handleRect;
  UiEvent<float> onValueChanged;

 private:
  void UpdateVisuals();
  void SetFromPointer(Vector2 screen);

  float value_ = 0.0f;
};

}  // namespace game
