#pragma once

#include <cstdint>

namespace game {

/// The frame loop's clocks, written by the engine once per frame.
struct TimeState {
  /// Game time since start in seconds: sums deltaTime.
  double time = 0.0;
  /// Real time since start in seconds, from the frame clock, ignoring the time scale.
  double realtimeSinceStartup = 0.0;
  /// Sum of unscaledDeltaTime.
  double unscaledTime = 0.0;
  /// Game time covered by the physics steps so far.
  double fixedTime = 0.0;
  /// Game seconds of this frame: real frame time (capped) times the time scale.
  float deltaTime = 0.0f;
  /// Real seconds of this frame (capped at maximumDeltaTime).
  float unscaledDeltaTime = 0.0f;
  float timeScale = 1.0f;
  /// Game seconds per physics step.
  float fixedDeltaTime = 0.02f;
  /// Longest frame the loop accounts for, so a stall does not run hundreds of physics steps.
  float maximumDeltaTime = 1.0f / 3.0f;
  std::int64_t frameCount = 0;
  bool inFixedTimeStep = false;
};

/// Static view of the current engine's clocks, as gameplay code reads them.
class Time {
 public:
  /// Seconds of game time of this frame; inside FixedUpdate, the physics step.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static float time();
  static float unscaledTime();
  static float realtimeSinceStartup();
  static float timeScale();
  /// 0 pauses game time; real-time waits and tweens on real time go on.
  static void SetTimeScale(float scale);
  static std::int64_t frameCount();
};

/// The app's frame pacing, as gameplay code sets it.
class Application {
 public:
  /// Frames per second the desktop loop paces to; -1 means as fast as possible.
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  /// Whether the app is in the background.
  static bool isPaused();
};

}  // namespace game
