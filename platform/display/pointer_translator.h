#pragma once

#include "platform/render/screen.h"
#include "platform/scene/input.h"

#include <cstdint>
#include <vector>

namespace game {

/// Turns the window's mouse and touch input into the one pointer of the
/// reference screen: positions go through the letterbox; the first finger
/// down drives the pointer until it lifts, other fingers are ignored; a mouse
/// press while a finger is down (or the reverse) does not press twice.
class PointerTranslator {
 public:
  /// The window's size in the units its events use (SDL: window points).
  void SetWindowSize(int width, int height) {
    letterbox_ = Letterbox::ForWindow(width, height);
    width_ = width;
    height_ = height;
  }

  void MouseDown(Vector2 window, std::vector<PointerEvent>& out);
  void MouseMove(Vector2 window, std::vector<PointerEvent>& out);
  void MouseUp(Vector2 window, std::vector<PointerEvent>& out);
  /// NORMALIZED is the touch position in 0..1 of the window, as touch screens report it.
  void FingerDown(std::int64_t finger, Vector2 normalized, std::vector<PointerEvent>& out);
  void FingerMove(std::int64_t finger, Vector2 normalized, std::vector<PointerEvent>& out);
  void FingerUp(std::int64_t finger, Vector2 normalized, std::vector<PointerEvent>& out);

 private:
  Vector2 FromTouch(Vector2 normalized) const;

  Letterbox letterbox_ = Letterbox::ForWindow(REFERENCE_WIDTH, REFERENCE_HEIGHT);
  int width_ = REFERENCE_WIDTH;
  int height_ = REFERENCE_HEIGHT;
  bool mouseDown_ = false;
  bool fingerDown_ = false;
  std::int64_t finger_ = 0;
};

}  // namespace game
