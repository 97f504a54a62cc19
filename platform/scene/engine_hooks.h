#pragma once

#include "platform/scene/input.h"

#include <vector>

namespace game {

/// The frame loop's source of real time, in seconds since an arbitrary start.
class FrameClock {
 public:
  virtual ~FrameClock() = default;
  virtual double Now() = 0;
};

/// Real time from the monotonic clock.
class SystemFrameClock final : public FrameClock {
 public:
  SystemFrameClock();
  double Now() override;

 private:
  double start_;
};

/// Time that moves only when told: tests and the --fixed-dt harness.
class ManualFrameClock final : public FrameClock {
 public:
  double Now() override { return now_; }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0.0;
};

/// What the platform reports at the start of a frame.
struct PlatformEvents {
  std::vector<PointerEvent> pointer;
  /// Set when the app went to the background (true) or came back (false).
  bool pauseChanged = false;
  bool paused = false;
  bool quitRequested = false;
};

/// Feeds input and app events: the window, or a play script.
class InputSource {
 public:
  virtual ~InputSource() = default;
  /// Called once at the start of each frame.
  virtual void Poll(PlatformEvents& events) = 0;
};

/// The physics world: one fixed step, then its contact and trigger begins.
class PhysicsStepper {
 public:
  virtual ~PhysicsStepper() = default;
  virtual void Step(float seconds) = 0;
};

/// Advances tweens once per frame.
class TweenTicker {
 public:
  virtual ~TweenTicker() = default;
  virtual void Tick(float deltaTime, float unscaledDeltaTime) = 0;
};

/// Draws the loaded scenes once per frame.
class FrameRenderer {
 public:
  virtual ~FrameRenderer() = default;
  virtual void Render() = 0;
};

}  // namespace game
