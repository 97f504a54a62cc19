#pragma once

#include "util/vector.h"

#include <vector>

namespace game {

/// What happened to the one pointer (mouse or first touch), in screen pixels
/// of the reference screen, origin bottom-left, Y up.
struct PointerEvent {
  enum class Type { Press, Move, Release };
  Type type = Type::Move;
  Vector2 position;
};

/// The pointer as gameplay reads it during one frame.
struct PointerState {
  bool pressedThisFrame = false;
  bool held = false;
  bool releasedThisFrame = false;
  Vector2 position;

  /// Folds one event into the frame's state. A press and a release in the
  /// same frame both show, so a quick tap is never lost.
  void Apply(const PointerEvent& e);
  /// Clears the this-frame flags before a new frame's events.
  void BeginFrame();
};

/// Static view of the pointer, read globally by gameplay code in any step of the frame.
class Input {
 public:
  /// Only button 0 exists: the pointer. Other buttons answer false.
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  /// Pointer position in screen pixels (origin bottom-left, Y up).
  static Vector2 mousePosition();
};

}  // namespace game
