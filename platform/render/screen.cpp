/*
 * Fits the reference screen into a window and converts points between the two, flipping Y because
 * windows count downwards.
 */
#include "platform/render/screen.h"

#include <algorithm>

namespace game {

Letterbox Letterbox::ForWindow(int width, int height) {
  // At least 1, so the scale stays above zero and WindowToScreen can divide by it.
  const float w = static_cast<float>(std::max(1, width));
  const float h = static_cast<float>(std::max(1, height));
  Letterbox box;
  // A 1080 x 2400 window gives min(1, 1.25) = 1 and bars of 240 pixels above and below.
  box.scale = std::min(w / REFERENCE_WIDTH, h / REFERENCE_HEIGHT);
  box.width = REFERENCE_WIDTH * box.scale;
  box.height = REFERENCE_HEIGHT * box.scale;
  box.x = (w - box.width) * 0.5f;
  box.y = (h - box.height) * 0.5f;
  return box;
}

Vector2 Letterbox::WindowToScreen(Vector2 window) const {
  return {(window.x - x) / scale, REFERENCE_HEIGHT - (window.y - y) / scale};
}

Vector2 Letterbox::ScreenToWindow(Vector2 screen) const {
  return {x + screen.x * scale, y + (REFERENCE_HEIGHT - screen.y) * scale};
}

}  // namespace game
