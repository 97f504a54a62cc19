/*
 * Turns window mouse and touch calls into pointer events, each handler appending at most one to
 * the caller's list. Two flags, never both set, record whether mouse or finger holds the pointer,
 * so each Release follows its own Press.
 */
#include "platform/display/pointer_translator.h"

namespace game {

void PointerTranslator::MouseDown(Vector2 window, std::vector<PointerEvent>& out) {
  // A press refused here leaves mouseDown_ false when a finger holds the pointer, so the matching
  // MouseUp emits nothing.
  if (mouseDown_ || fingerDown_) return;
  mouseDown_ = true;
  out.push_back({PointerEvent::Type::Press, letterbox_.WindowToScreen(window)});
}

void PointerTranslator::MouseMove(Vector2 window, std::vector<PointerEvent>& out) {
  // While a finger drives the pointer, the mouse does not move it.
  if (fingerDown_) return;
  out.push_back({PointerEvent::Type::Move, letterbox_.WindowToScreen(window)});
}

void PointerTranslator::MouseUp(Vector2 window, std::vector<PointerEvent>& out) {
  if (!mouseDown_) return;
  mouseDown_ = false;
  out.push_back({PointerEvent::Type::Release, letterbox_.WindowToScreen(window)});
}

// Scales to window units first, as the letterbox expects: (0.5, 0.25) in a 540 x 960 window
// becomes (270, 240).
Vector2 PointerTranslator::FromTouch(Vector2 normalized) const {
  return letterbox_.WindowToScreen({normalized.x * width_, normalized.y * height_});
}

void PointerTranslator::FingerDown(std::int64_t finger, Vector2 normalized, std::vector<PointerEvent>& out) {
  if (fingerDown_ || mouseDown_) return;
  fingerDown_ = true;
  finger_ = finger;
  out.push_back({PointerEvent::Type::Press, FromTouch(normalized)});
}

void PointerTranslator::FingerMove(std::int64_t finger, Vector2 normalized, std::vector<PointerEvent>& out) {
  // finger_ keeps its old id after a lift, so the flag must be tested too.
  if (!fingerDown_ || finger != finger_) return;
  out.push_back({PointerEvent::Type::Move, FromTouch(normalized)});
}

void PointerTranslator::FingerUp(std::int64_t finger, Vector2 normalized, std::vector<PointerEvent>& out) {
  if (!fingerDown_ || finger != finger_) return;
  fingerDown_ = false;
  out.push_back({PointerEvent::Type::Release, FromTouch(normalized)});
}

}  // namespace game
