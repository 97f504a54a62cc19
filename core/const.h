#pragma once

namespace game {

/// Constants shared across the game.
struct Const {
  /// Target frame rate set when the game scene initialises.
  static constexpr int FPS = 60;
  /// Milliseconds after a level is built during which contacts hurt nobody and the player cannot shoot.
  static constexpr int DELAY_AFTER_LOAD_LEVEL = 1000;
  /// Haptic pulse in milliseconds: explosions and the start of aiming.
  static constexpr int WEAK_VIBRATE_INTENSITY = 90;
  /// Haptic pulse in milliseconds: a level won or lost.
  static constexpr int STRONG_VIBRATE_INTENSITY = 200;
  /// Seconds of popup fades and of on-screen panels sliding.
  static constexpr float PANEL_SLIDE_SPEED = 0.3f;
  /// Milliseconds a panel keeps its decline or continue choice hidden after it shows.
  static constexpr int DELAY_SHOW_NO_THANKS = 3000;
};

}  // namespace game
