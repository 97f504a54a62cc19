#pragma once

#include <cstdint>
#include <functional>

namespace game {

/// The device's vibrator: one pulse of a given length. On a machine with a
/// haptic device (SDL haptic rumble) it rumbles; elsewhere it does nothing and
/// says so once in the log. The device is looked up on first use. Main thread only.
class Haptics {
 public:
  using Listener = std::function<void(std::int64_t milliseconds)>;

  /// One pulse of MILLISECONDS (non-positive lengths are ignored).
  static void Vibrate(std::int64_t milliseconds);
  /// Whether a rumble device was found (looks it up on the first call).
  static bool available();

  /// Listeners hear every pulse asked for, device or not (tests, the harness).
  /// Returns an id for RemoveListener.
  static int AddListener(Listener listener);
  static void RemoveListener(int id);
};

}  // namespace game
