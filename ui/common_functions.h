#pragma once

namespace game {

class CanvasGroup;
class Transform;

/// Small behaviours the screens share.
class CommonFunctions {
 public:
  /// The late reveal of a decline or continue choice: GROUP goes invisible and lets the pointer through at
  /// once, and after 3 s of game time fades in over 0.3 s and catches the pointer again. It runs on when
  /// the popup closes earlier (harmless under a hidden popup); a new reveal of the same group replaces one
  /// still waiting, so a popup opened again within 3 s keeps its choice hidden for the full wait.
  static void DelayShowNoThanks(CanvasGroup& group);
  /// An attention pulse: three swells to 1.3 and back, 0.2 s each way, ending at the scale it started from.
  static void ScalingSometimes(Transform& transform);
};

}  // namespace game
