#pragma once

#include <cstdint>

namespace game {

/// The game's haptic pulse: the device's vibrator, only while the player's
/// vibration setting is on. Main thread only.
class Vibration {
 public:
  /// One pulse of MILLISECONDS; nothing is answered and failures are not reported.
  static void Vibrate(std::int64_t milliseconds);
};

}  // namespace game
