/*
 * Folds pointer events into state that gameplay reads through the current engine. Tick first calls
 * BeginFrame to clear the one-frame flags, then applies the new events in order; held and position
 * carry over between frames.
 */
#include "platform/scene/input.h"

#include "platform/scene/engine.h"

namespace game {

void PointerState::Apply(const PointerEvent& e) {
  position = e.position;
  switch (e.type) {
    case PointerEvent::Type::Press:
      pressedThisFrame = true;
      held = true;
      break;
    case PointerEvent::Type::Release:
      // A release with no press behind it sets no flag, though it still updates the position.
      if (held || pressedThisFrame) releasedThisFrame = true;
      held = false;
      break;
    case PointerEvent::Type::Move:
      break;
  }
}

void PointerState::BeginFrame() {
  pressedThisFrame = false;
  releasedThisFrame = false;
}

bool Input::GetMouseButtonDown(int button) { return button == 0 && Engine::Current().pointer().pressedThisFrame; }
bool Input::GetMouseButton(int button) { return button == 0 && Engine::Current().pointer().held; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && Engine::Current().pointer().releasedThisFrame; }
Vector2 Input::mousePosition() { return Engine::Current().pointer().position; }

}  // namespace game
