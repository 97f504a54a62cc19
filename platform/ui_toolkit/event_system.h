#pragma once

#include "util/vector.h"

namespace game {

class Canvas;
class Graphic;
class Selectable;

/// Routes the pointer to the UI. A press goes to the topmost graphic under
/// the pointer that takes the pointer (raycastTarget, not under a CanvasGroup
/// with blocksRaycasts off), across every canvas by sorting order; the nearest
/// Selectable at or above that graphic gets it when interactable, and the
/// press stops there either way. A release over the same control clicks it.
///
/// Gameplay reads the pointer globally (Input) at the same time and asks
/// IsPointerOverUI() when a press on the UI should not count as play.
class EventSystem {
 public:
  /// Whether the pointer is over a UI element that blocks input.
  static bool IsPointerOverUI();
  static bool IsPointOverUI(Vector2 screen);
  /// The topmost graphic that takes the pointer at SCREEN, or null.
  static Graphic* RaycastTopmost(Vector2 screen);
  /// The control pressed and not yet released, or null.
  static Selectable* pressedControl();

  /// Delivers this frame's press, drag and release. Every canvas calls it in
  /// its Update; the first call of a frame acts, the others find it done.
  static void Process(const Canvas& caller);
};

}  // namespace game
