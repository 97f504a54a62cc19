#pragma once

#include <functional>

namespace game {

/// The frames of one run, as the app hands them to RunFrameLoop.
struct FrameLoop {
  /// Runs one frame; false ends the run (nothing more is drawn).
  std::function<bool()> frame;
  /// Natively, runs between two frames: the wait that keeps a window at its frame rate.
  /// The browser paces the frames itself and never calls it.
  std::function<void()> betweenFrames;
  /// Runs once, after the last frame; answers the run's exit code.
  std::function<int()> finish;
  /// Whether the frames follow the display (a window, a page) rather than going as fast
  /// as they can (headless and fixed-step runs).
  bool followsDisplay = true;
};

/// Runs LOOP's frames until `frame` answers false, then `finish`.
/// Natively the frames follow each other on the calling thread, and the call answers what
/// `finish` answered. In the browser nothing may block the page, so the page drives the
/// frames: one per animation frame when `followsDisplay`, else one per turn of its event
/// loop. There the call does not return: the caller's locals stay alive where they are,
/// for the frames to use, and after `finish` the program exits with its code.
int RunFrameLoop(FrameLoop loop);

}  // namespace game
