#pragma once

#include <cstdint>
#include <functional>

namespace game {

/// The device's vibrator: one pulse of a given length. On a machine with a
/// haptic device (SDL haptic rumble) it rumbles; elsewhere it does nothing and
/// says so once in the log. The device is looked up once at start-up, off the
/// frame loop (LookUp); pulses asked for before that, or where nobody looked
/// (tests, the solver, headless runs), reach only the listeners. Main thread
/// only, but LookUp.
class Haptics {
 public:
  using Listener = std::function<void(std::int64_t milliseconds)>;

  /// One pulse of MILLISECONDS (non-positive lengths are ignored).
  static void Vibrate(std::int64_t milliseconds);
  /// Looks for a rumble device and answers whether one was found; blocks while
  /// the system scans its devices. Call it once, from any one thread; a later
  /// call answers the first one's result.
  static bool LookUp();
  /// Whether a rumble device was found; never looks.
  static bool available();

  /// Listeners hear every pulse asked for, device or not (tests, the harness).
  /// Returns an id for RemoveListener.
  static int AddListener(Listener listener);
  static void RemoveListener(int id);
};

}  // namespace game
