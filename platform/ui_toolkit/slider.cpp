/*
 * Maps the pointer to a value in 0..1 and shows it by moving the anchors of the fill and handle.
 * Press and drag both go through SetFromPointer to SetValue.
 */
#include "platform/ui_toolkit/slider.h"

#include "platform/ui_toolkit/rect_transform.h"

#include <algorithm>

namespace game {

void Slider::Start() { UpdateVisuals(); }

void Slider::SetValue(float value) {
  const float clamped = std::clamp(value, 0.0f, 1.0f);
  // Comparing after the clamp keeps a drag past the end from notifying again.
  if (clamped == value_) return;
  value_ = clamped;
  UpdateVisuals();
  onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) {
  value_ = std::clamp(value, 0.0f, 1.0f);
  UpdateVisuals();
}

void Slider::OnPointerDown(Vector2 screen) {
  Selectable::OnPointerDown(screen);
  SetFromPointer(screen);
}

void Slider::OnDrag(Vector2 screen) { SetFromPointer(screen); }

void Slider::SetFromPointer(Vector2 screen) {
  auto* rt = dynamic_cast<RectTransform*>(&transform());
  if (!rt) return;
  const auto corners = rt->GetWorldCorners();
  const Vector2 left = corners[0];
  const Vector2 along = Vector2(corners[3]) - left;
  const float length = along.SqrMagnitude();
  if (length <= 0.0f) return;
  // Projects the pointer onto the bottom edge, so rotation is handled: 50 pixels along a 200 pixel
  // edge gives 50 * 200 / 40000 = 0.25.
  SetValue(Vector2::Dot(screen - left, along) / length);
}

void Slider::UpdateVisuals() {
  if (RectTransform* fill = fillRect.Get()) {
    fill->SetAnchors({0.0f, fill->anchorMin().y}, {value_, fill->anchorMax().y});
  }
  if (RectTransform* handle = handleRect.Get()) {
    handle->SetAnchors({value_, handle->anchorMin().y}, {value_, handle->anchorMax().y});
  }
}

}  // namespace game
